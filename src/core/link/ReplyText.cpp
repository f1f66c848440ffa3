/*
 * Turns a transaction's outcome into a phrase in the user's language through Traduzir, and quotes
 * outside text for messages by escaping control characters and cutting it after maxChars
 * characters.
 */
#include "ReplyText.h"

#include "i18n/Translation.h"

QString DescribeReply(const TTransactionInfo &info)
{
    switch (info.Reply) {
    case srNone:
        return Traduzir(QStringLiteral("sem resposta do controlador"));
    case srInvalidFrame:
        return Traduzir(QStringLiteral("resposta danificada (CRC ou tamanho)"));
    case srUnexpectedReply:
        return Traduzir(QStringLiteral("resposta que não corresponde ao pedido"));
    case srUnmatchedReply:
        return Traduzir(QStringLiteral("resposta de outro endereço"));
    case srExceptionReply:
        return Traduzir(QStringLiteral("pedido recusado pelo controlador (código %1)")).arg(info.ExceptionCode);
    case srNormalReply:
        return Traduzir(QStringLiteral("resposta normal"));
    }
    // Reached only for a Reply value outside the listed cases; such a value is reported like no
    // reply at all.
    return Traduzir(QStringLiteral("sem resposta do controlador"));
}

QString QuoteForMessage(const QString &text, int maxChars)
{
    QString out;
    int shown = 0;
    for (const QChar c : text) {
        // The check comes before the next character is added, so "…" appears only when more text
        // follows: with maxChars 3, "abc" stays whole while "abcd" becomes "abc…".
        if (shown == maxChars) {
            out += QStringLiteral("…");
            break;
        }
        if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            out += QStringLiteral("\\x%1").arg(int(c.unicode()), 2, 16, QLatin1Char('0'));
        else
            out += c;
        // An escape counts as one shown character, so the result can run longer than maxChars
        // characters; a tab, for instance, becomes \x09.
        ++shown;
    }
    return u'"' + out + u'"';
}
