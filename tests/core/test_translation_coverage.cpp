// Every literal text the program hands to Traduzir (or marks with TextoFixo
// for the language pass) must have a row in the
// translation table, or it shows in Portuguese whatever the language.

#include "i18n/Translation.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cctype>
#include <optional>

using namespace Qt::StringLiterals;

namespace {


// One call the scanner accepted: line is the 1-based line of the Traduzir or TextoFixo name, and
// text is the literal with its escapes resolved and adjacent pieces joined. The defaulted == lets
// EXPECT_EQ compare whole lists of calls.
struct TLiteralCall {
    int line;
    QString text;
    bool operator==(const TLiteralCall &other) const = default;
};

// Unicode letters count, so an identifier with accented letters is read whole and never split into
// a false match.
bool IsIdentStart(QChar c) { return c.isLetter() || c == u'_'; }
bool IsIdentChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// A C++ source read just far enough to tell code from comments and literals.
class TSourceScanner {
public:
    explicit TSourceScanner(const QString &source) : m_s(source) {}

    // Each position is tried in a fixed order: comments, then string literals (with or without a
    // prefix), then character literals, then identifiers, then numbers. Because literals and
    // comments are consumed whole, a Traduzir written inside a string or a comment is never
    // reported. Reading identifiers whole means a name such as MyTraduzir does not match.
    QList<TLiteralCall> TraduzirCalls()
    {
        QList<TLiteralCall> calls;
        // The cursor is reset here, so calling this again on the same scanner scans from the start
        // again.
        m_pos = 0;
        while (m_pos < m_s.size()) {
            if (SkipComment())
                continue;
            const QChar c = m_s.at(m_pos);
            // The prefix check comes before the identifier branch, so u8"..." or R"(...)" is read
            // as one literal rather than an identifier u8 or R followed by a string.
            if (c == u'"' || (IsIdentStart(c) && LiteralStartsHere())) {
                ReadLiterals();
                continue;
            }
            if (c == u'\'') {
                SkipCharLiteral();
                continue;
            }
            if (IsIdentStart(c)) {
                const qsizetype start = m_pos;
                const QString name = ReadIdentifier();
                // The name must match in full; when it does, LiteralArgument either returns the
                // text and leaves the cursor past the closing parentheses, or fails.
                if (name == u"Traduzir" || name == u"TextoFixo") {
                    const qsizetype after = m_pos;
                    if (const std::optional<QString> text = LiteralArgument())
                        calls.append({LineAt(start), *text});
                    else
                        m_pos = after; // the argument is code: scan it as such
                }
                continue;
            }
            // Consuming the whole number keeps the apostrophe in 1'000 from being taken as the
            // start of a character literal.
            if (c.isDigit()) {
                // A number, digit separators included (1'000).
                while (m_pos < m_s.size() && (IsIdentChar(m_s.at(m_pos)) || m_s.at(m_pos) == u'\'' || m_s.at(m_pos) == u'.'))
                    ++m_pos;
                continue;
            }
            ++m_pos;
        }
        return calls;
    }

private:
    bool At(QStringView text) const { return QStringView(m_s).mid(m_pos).startsWith(text); }

    int LineAt(qsizetype pos) const { return int(QStringView(m_s).left(pos).count(u'\n')) + 1; }

    // An unterminated comment runs to the end of the source. A line comment stops at the newline
    // and leaves it for the next step.
    bool SkipComment()
    {
        if (At(u"//")) {
            const qsizetype end = m_s.indexOf(u'\n', m_pos);
            m_pos = end < 0 ? m_s.size() : end;
            return true;
        }
        if (At(u"/*")) {
            const qsizetype end = m_s.indexOf(u"*/", m_pos + 2);
            m_pos = end < 0 ? m_s.size() : end + 2;
            return true;
        }
        return false;
    }

    void SkipSpaceAndComments()
    {
        while (m_pos < m_s.size()) {
            if (m_s.at(m_pos).isSpace())
                ++m_pos;
            else if (!SkipComment())
                return;
        }
    }

    // Returns an empty string when the cursor is not on an identifier character.
    QString ReadIdentifier()
    {
        const qsizetype start = m_pos;
        while (m_pos < m_s.size() && IsIdentChar(m_s.at(m_pos)))
            ++m_pos;
        return m_s.mid(start, m_pos - start);
    }

    // An encoding prefix (u8, u, U, L) and/or R right before a quote.
    bool LiteralStartsHere() const
    {
        // Each prefix matches only when the quote follows it immediately. An identifier such as u
        // or R used on its own is therefore never taken for a literal.
        for (QStringView prefix : {u"u8R", u"uR", u"UR", u"LR", u"R", u"u8", u"u", u"U", u"L"}) {
            if (At(prefix) && m_pos + prefix.size() < m_s.size() && m_s.at(m_pos + prefix.size()) == u'"')
                return true;
        }
        return false;
    }

    // A backslash skips the character after it, so '\'' ends at its real closing quote. The loop
    // also stops at a newline, and the last increment steps past whichever of the two ended it.
    void SkipCharLiteral()
    {
        ++m_pos;
        while (m_pos < m_s.size() && m_s.at(m_pos) != u'\'' && m_s.at(m_pos) != u'\n')
            m_pos += m_s.at(m_pos) == u'\\' ? 2 : 1;
        ++m_pos;
    }

    // One string literal at m_pos, prefix and user-defined suffix (_s) included.
    std::optional<QString> ReadLiteral()
    {
        // raw is set only when the last prefix character before the quote is R, for example uR or
        // u8R.
        bool raw = false;
        while (m_pos < m_s.size() && m_s.at(m_pos) != u'"') {
            if (!IsIdentChar(m_s.at(m_pos)))
                return std::nullopt;
            raw = m_s.at(m_pos) == u'R';
            ++m_pos;
        }
        if (m_pos >= m_s.size())
            return std::nullopt;
        ++m_pos; // opening quote
        QString text;
        if (raw) {
            // A raw literal's delimiter is the text between the quote and the parenthesis. For
            // R"x(a)"b)x" the closing sequence is )x", so the text read is a)"b.
            const qsizetype open = m_s.indexOf(u'(', m_pos);
            if (open < 0)
                return std::nullopt;
            const QString close = u')' + m_s.mid(m_pos, open - m_pos) + u'"';
            const qsizetype end = m_s.indexOf(close, open + 1);
            if (end < 0)
                return std::nullopt;
            text = m_s.mid(open + 1, end - open - 1);
            m_pos = end + close.size();
        } else {
            // A plain literal may not cross a newline or the end of the source. If it does, the
            // literal counts as unterminated and nothing is returned.
            while (true) {
                if (m_pos >= m_s.size() || m_s.at(m_pos) == u'\n')
                    return std::nullopt;
                const QChar c = m_s.at(m_pos++);
                if (c == u'"')
                    break;
                if (c != u'\\') {
                    text += c;
                    continue;
                }
                if (m_pos >= m_s.size())
                    return std::nullopt;
                text += Escape();
            }
        }
        // Skips a user-defined suffix such as _s so that it does not show up as a separate
        // identifier.
        while (m_pos < m_s.size() && IsIdentChar(m_s.at(m_pos)))
            ++m_pos; // _s, _L1 ...
        return text;
    }

    // The character an escape sequence stands for; m_pos is past the backslash.
    QString Escape()
    {
        const QChar c = m_s.at(m_pos++);
        switch (c.unicode()) {
        case 'n': return u"\n"_s;
        case 't': return u"\t"_s;
        case 'r': return u"\r"_s;
        case 'a': return u"\a"_s;
        case 'b': return u"\b"_s;
        case 'f': return u"\f"_s;
        case 'v': return u"\v"_s;
        case 'x':
        case 'u':
        case 'U': {
            const int most = c == u'x' ? 8 : c == u'u' ? 4 : 8;
            qsizetype end = m_pos;
            while (end < m_s.size() && end - m_pos < most && isxdigit(m_s.at(end).unicode()))
                ++end;
            const char32_t code = m_s.mid(m_pos, end - m_pos).toUInt(nullptr, 16);
            m_pos = end;
            return QString::fromUcs4(&code, 1);
        }
        default:
            // An octal escape has up to three digits, starting with the one already consumed. That
            // is why end starts at m_pos - 1: \101 gives octal 101 = 65, the letter A.
            if (c >= u'0' && c <= u'7') {
                qsizetype end = m_pos - 1;
                while (end < m_s.size() && end - (m_pos - 1) < 3 && m_s.at(end) >= u'0' && m_s.at(end) <= u'7')
                    ++end;
                const char32_t code = m_s.mid(m_pos - 1, end - m_pos + 1).toUInt(nullptr, 8);
                m_pos = end;
                return QString::fromUcs4(&code, 1);
            }
            return QString(c); // \" \' \\ \?
        }
    }

    // Adjacent literals, joined as the compiler joins them.
    std::optional<QString> ReadLiterals()
    {
        std::optional<QString> text = ReadLiteral();
        if (!text)
            return std::nullopt;
        while (true) {
            const qsizetype before = m_pos;
            SkipSpaceAndComments();
            if (m_pos >= m_s.size() || !(m_s.at(m_pos) == u'"' || LiteralStartsHere())) {
                // If no further literal follows, the cursor goes back to just past the last
                // literal, so the spaces and comments after it are left unread.
                m_pos = before;
                return text;
            }
            const std::optional<QString> more = ReadLiteral();
            if (!more)
                return std::nullopt;
            *text += *more;
        }
    }

    // After "Traduzir": "(" literal ")", the literal bare or in one wrapper
    // such as QStringLiteral(...); nullopt for any other argument.
    std::optional<QString> LiteralArgument()
    {
        // Only the forms ( literal ) and ( Wrapper ( literal ) ) are accepted, with spaces and
        // comments allowed between the tokens.
        SkipSpaceAndComments();
        if (!At(u"("))
            return std::nullopt;
        ++m_pos;
        SkipSpaceAndComments();
        int wrappers = 0;
        // The LiteralStartsHere test stops the prefix of u"..."_s from being read as a wrapper
        // named u.
        if (m_pos < m_s.size() && IsIdentStart(m_s.at(m_pos)) && !LiteralStartsHere()) {
            static const QStringList kWrappers = {u"QStringLiteral"_s, u"QLatin1String"_s, u"QLatin1StringView"_s,
                                                  u"QString"_s, u"QStringView"_s, u"QString::fromUtf8"_s};
            QString name = ReadIdentifier();
            // Qualified names are built up piece by piece, so QString::fromUtf8 can match its
            // entry in the list.
            while (At(u"::")) {
                m_pos += 2;
                name += u"::"_s + ReadIdentifier();
            }
            SkipSpaceAndComments();
            if (!kWrappers.contains(name) || !At(u"("))
                return std::nullopt;
            ++m_pos;
            SkipSpaceAndComments();
            wrappers = 1;
        }
        // Anything other than a literal here, such as a variable or a nested Traduzir, makes the
        // whole argument count as code.
        if (m_pos >= m_s.size() || !(m_s.at(m_pos) == u'"' || LiteralStartsHere()))
            return std::nullopt;
        const std::optional<QString> text = ReadLiterals();
        if (!text)
            return std::nullopt;
        for (int closing = 0; closing < wrappers + 1; ++closing) {
            SkipSpaceAndComments();
            if (!At(u")"))
                return std::nullopt;
            ++m_pos;
        }
        return text;
    }

    // The scanner holds its own constant text. m_pos is the only state that changes, and every
    // helper reads and moves it.
    const QString m_s;
    qsizetype m_pos = 0;
};

QList<TLiteralCall> TraduzirLiterals(const QString &source)
{
    return TSourceScanner(source).TraduzirCalls();
}

// "file:line: text" for each literal that finds no row and is not known to lack one.
QStringList UntranslatedLiterals(const QString &source, const QString &fileName)
{
    QStringList found;
    for (const TLiteralCall &call : TraduzirLiterals(source)) {
        if (FindTranslationRow(call.text) < 0)
            found.append(u"%1:%2: \"%3\""_s.arg(fileName).arg(call.line).arg(call.text));
    }
    return found;
}

// Joins the lines with newlines into a std::string that gtest can print.
std::string Joined(const QStringList &lines) { return lines.join(u'\n').toStdString(); }

} // namespace

TEST(TranslationCoverage, ScannerFindsLiteralArgumentsOnly)
{
    const QString source = uR"src(#include "i18n/Translation.h"
// Traduzir("Comentário de linha")
/* Traduzir("Comentário
   de bloco") */
static const char *kNote = "Traduzir(\"Texto dentro de texto\")";
static const char kQuote = '"';
void Page::build()
{
    title->setText(Traduzir("Salvar"));
    heading->setText(Traduzir(QStringLiteral("Pressão do Óleo")));
    check->setText(Traduzir(u"Parar por \"Erro no Sensor de Temperatura\""_s));
    button->setText(Traduzir(  QLatin1String( "Marcar todos" ) ));
    item->setText(Traduzir("Entrada Analógica ") + QString::number(1'000));
    sentence = Traduzir("Aumentando a resistência aumenta " + unidadeMedida);
    sentence = Traduzir(QString("Aumentando a resistência diminui ") + unidadeMedida);
    Show(Traduzir("Texto que não existe"));
    Show(Traduzir("Dado inválido"));
    slider->setTitle(Traduzir("Tanque Cheio (Parar a "
                              "transferência de combustível)"));
    Show(Traduzir(Traduzir(R"(Raw "sem" linha)")));
}
)src"_s;

    const QList<TLiteralCall> expected = {
        {9, u"Salvar"_s},
        {10, u"Pressão do Óleo"_s},
        {11, u"Parar por \"Erro no Sensor de Temperatura\""_s},
        {12, u"Marcar todos"_s},
        {13, u"Entrada Analógica "_s},
        {16, u"Texto que não existe"_s},
        {17, u"Dado inválido"_s},
        {18, u"Tanque Cheio (Parar a transferência de combustível)"_s},
        {20, u"Raw \"sem\" linha"_s},
    };
    const QList<TLiteralCall> calls = TraduzirLiterals(source);
    QStringList got;
    for (const TLiteralCall &call : calls)
        got.append(u"%1: %2"_s.arg(call.line).arg(call.text));
    EXPECT_EQ(calls, expected) << Joined(got);

    // Of the nine texts found, the translation table is expected to lack rows for only these two.
    EXPECT_EQ(Joined(UntranslatedLiterals(source, u"Page.cpp"_s)),
              "Page.cpp:16: \"Texto que não existe\"\n"
              "Page.cpp:20: \"Raw \"sem\" linha\"");
}

TEST(TranslationCoverage, EveryLiteralInTheSourcesHasARow)
{
    const QDir root(QStringLiteral(TESSEL_SOURCE_DIR));
    QStringList scanned;
    QStringList untranslated;
    // Every .cpp and .h file under src is scanned, however deep its folder.
    QDirIterator it(root.filePath(u"src"_s), {u"*.cpp"_s, u"*.h"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // A file that cannot be opened stops the test, so such a file can never be quietly
        // skipped.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString relative = root.relativeFilePath(path);
        scanned.append(relative);
        // Each file is read as UTF-8, so accented texts match the rows of the table.
        untranslated += UntranslatedLiterals(QString::fromUtf8(file.readAll()), relative);
    }
    // Without this check, a wrong source folder would scan nothing, and the test below would pass
    // on an empty list.
    ASSERT_TRUE(scanned.contains(u"src/core/i18n/Translation.cpp"_s)) << "sources not found under " TESSEL_SOURCE_DIR;
    EXPECT_TRUE(untranslated.isEmpty()) << "Texts without a row in the translation table:\n" << Joined(untranslated);
}
