/*
 * Pins down the translation layer. Traduzir looks a text up by the Portuguese column of the fixed
 * table and returns the current language's column. The language is global state set with
 * SetCurrentLanguage. The table tests fix the row count, the first-row order of the 421 keys and
 * the shape of every row. FirstMatchingRow restates the lookup row by row, so FindTranslationRow
 * can be checked against it on each key and its near misses. The settings tests cover the language
 * index against the string stored in the settings file. The last test covers the rows added after
 * the fixed table.
 */
#include "i18n/Translation.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// Each column is UTF-8 bytes, decoded here so that sizes, case folding and comparisons work on
// characters, not bytes.
QString Pt(const TTranslationRow &row) { return QString::fromUtf8(row.pt); }
QString En(const TTranslationRow &row) { return QString::fromUtf8(row.en); }
QString Es(const TTranslationRow &row) { return QString::fromUtf8(row.es); }

// Counts blanks at the end only. For example, "FALHA  " gives 2 and "Rede" gives 0. An all-blank
// text gives its full length, because n stops at text.size().
qsizetype TrailingBlanks(const QString &text)
{
    qsizetype n = 0;
    while (n < text.size() && text.at(text.size() - 1 - n) == u' ')
        ++n;
    return n;
}

// The language is global state: every test starts and ends in Portuguese.
class TranslationTest : public ::testing::Test {
protected:
    // Resetting in both SetUp and TearDown keeps a language set by a failing or interrupted test
    // out of the next one.
    void SetUp() override { SetCurrentLanguage(lgPortuguese); }
    void TearDown() override { SetCurrentLanguage(lgPortuguese); }
};

} // namespace

// Declared first: nothing has chosen a language yet in this process.
TEST(TranslationStartup, StartsInPortuguese)
{
    // Holds only while nothing has set the language yet. The last test in this file leaves English
    // set, so this check depends on running before it.
    EXPECT_EQ(CurrentLanguage(), lgPortuguese);
    // In Portuguese a found key comes back as its row spells it; "Rede" is spelled the same either
    // way.
    EXPECT_EQ(Traduzir(QStringLiteral("Rede")).toStdString(), "Rede");
}

TEST_F(TranslationTest, LooksUpTextsInTheCurrentLanguage)
{
    // One lookup per case: the input text, the language index to set first, and the exact expected
    // output.
    struct Case {
        const char *text;
        int language;
        const char *expected;
    };
    // Matching ignores letter case but not accents or length. "Nivel de Água" misses the "Nível de
    // Água" row, and "FALHA " with one blank misses "FALHA  " with two. A text with no row, the
    // empty text included, comes back unchanged in every language. Where a key has several rows,
    // the first row answers, so "Rede" gives "Red Eléctrica" whatever the later rows say.
    const Case cases[] = {
        // Not in the table: unchanged whatever the language.
        {"Tensão do Alternador", lgPortuguese, "Tensão do Alternador"},
        {"Tensão do Alternador", lgEnglish, "Tensão do Alternador"},
        {"Valor fora da faixa", lgSpanish, "Valor fora da faixa"},
        {"", lgPortuguese, ""},
        {"", lgEnglish, ""},
        {"", lgSpanish, ""},
        // The later "Temperatura da água" row is never used: the first row
        // of the key answers, letter case ignored.
        {"Temperatura da água", lgEnglish, "Coolant Temperature"},
        {"Temperatura da água", lgSpanish, "Temperatura del Refrigerante"},
        {"Temperatura da água", lgPortuguese, "Temperatura da Água"},
        // Portuguese gives the row's own spelling back.
        {"Marcar todos", lgPortuguese, "Marcar Todos"},
        {"Marcar todos", lgEnglish, "Select All"},
        {"RESFRIAR E PARAR", lgPortuguese, "Resfriar e parar"},
        // The select-all buttons ask in lower case; the "Desmarcar Todos"
        // row answers them like "Marcar todos".
        {"Desmarcar todos", lgEnglish, "Deselect All"},
        // Accented capitals fold like plain ones; accents themselves count.
        {"NÍVEL DE ÁGUA", lgEnglish, "Coolant Level"},
        {"Nivel de Água", lgEnglish, "Nivel de Água"},
        {"Nivel de Água", lgSpanish, "Nivel de Água"},
        // Trailing blanks are part of the key.
        {"Entrada Auxiliar ", lgEnglish, "Digital Input "},
        {"Entrada Auxiliar ", lgSpanish, "Entrada Digital "},
        {"Entrada Auxiliar", lgEnglish, "Entrada Auxiliar"},
        {"Entrada Auxiliar", lgSpanish, "Entrada Auxiliar"},
        {"FALHA  ", lgEnglish, "FAULT  "},
        {"FALHA ", lgEnglish, "FALHA "},
        {" Rede", lgEnglish, " Rede"},
        // A repeated key with other translations further down: the first row.
        {"Rede", lgSpanish, "Red Eléctrica"},
        {"rede", lgEnglish, "Mains"},
        {"Ler Parâmetros do Controlador", lgEnglish, "Tranfer Parameters from Controller"},
        {"Parar por \"Erro no Sensor de Temperatura\"", lgEnglish,
         "Stop on \"Temperature Sensor Error\""},
        // Two keys one letter apart stay apart.
        {"Verificanto atualizações...", lgSpanish, "Buscando actualizaciones..."},
        {"Instervalo entre Partidas", lgEnglish, "Interval Between Starts"},
        {"Desativado", lgSpanish, "Desactivado"},
        {"Desativada", lgSpanish, "Desactivada"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / language " + std::to_string(c.language));
        // Set on every case, because the language otherwise stays from the case before.
        SetCurrentLanguage(c.language);
        EXPECT_EQ(Traduzir(QString::fromUtf8(c.text)).toStdString(), c.expected);
    }
}

TEST_F(TranslationTest, UnknownLanguageIndexKeepsTheLanguage)
{
    // Indices 3 and -1 fall outside the three languages and are ignored, so Spanish stays in force
    // and "Salvar" still gives row 0's "Guardar".
    SetCurrentLanguage(lgSpanish);
    SetCurrentLanguage(3);
    SetCurrentLanguage(-1);
    EXPECT_EQ(CurrentLanguage(), lgSpanish);
    EXPECT_EQ(Traduzir(QStringLiteral("Salvar")).toStdString(), "Guardar");
}

// Spot checks rows by index, so an inserted or removed row shifts them and fails here. Rows 12 and
// 386 are two spellings of one key, and the lookup test above shows only row 12 answers.
TEST(TranslationTable, TellingRowsSitAtTheirPlaces)
{
    struct Row {
        int index;
        const char *pt;
        const char *en;
        const char *es;
    };
    const Row expected[] = {
        {0, "Salvar", "Save", "Guardar"},
        {5, "Parametrização", "Settings", "Configuración"},
        {7, "Rede", "Mains", "Red Eléctrica"},
        {10, "Motor", "Engine", "Motor"},
        {12, "Temperatura da Água", "Coolant Temperature", "Temperatura del Refrigerante"},
        {17, "Entrada Auxiliar ", "Digital Input ", "Entrada Digital "},
        {113, "Ler Parâmetros do Controlador", "Tranfer Parameters from Controller",
         "Leer parámetros del controlador"},
        {295, "Reservado", "Reserved", "Reservado"},
        {302, "Versão atual: ", "Current version: ", "Versión actual: "},
        {306, "Atualizar Depois", "Update Later", "Actualizar más tarde"},
        {386, "Temperatura da água", "Water temperature", "Temperatura del agua"},
    };
    const auto rows = TranslationTable();
    for (const Row &r : expected) {
        SCOPED_TRACE(r.index);
        // ASSERT ends the row's checks before rows[] is indexed past the end.
        ASSERT_LT(size_t(r.index), rows.size());
        EXPECT_STREQ(rows[r.index].pt, r.pt);
        EXPECT_STREQ(rows[r.index].en, r.en);
        EXPECT_STREQ(rows[r.index].es, r.es);
    }
}

// Keys are counted on the Portuguese column with case folded, so spellings that differ only in
// letter case are one key.
TEST(TranslationTable, RowAndKeyCounts)
{
    const auto rows = TranslationTable();
    ASSERT_EQ(rows.size(), 473u);

    // Occurrences per folded key, and the first spelling of each key in table order.
    QHash<QString, int> occurrences;
    QStringList keys; // first spelling of each key, in table order
    for (const TTranslationRow &row : rows) {
        const QString folded = Pt(row).toCaseFolded();
        // operator[] inserts 0 for a key not yet seen, so the post-increment reads 0 exactly once
        // per key. That is where its first row's spelling is kept.
        if (occurrences[folded]++ == 0)
            keys.append(Pt(row));
    }
    EXPECT_EQ(keys.size(), 421);

    // Worked numbers: 473 rows less 421 keys leaves 52 later rows over 46 repeated keys. With at
    // most three rows per key, exactly 52 − 46 = 6 keys appear three times.
    int repeatedKeys = 0;
    int laterRows = 0;
    for (const int n : occurrences) {
        EXPECT_LE(n, 3);
        if (n > 1) {
            ++repeatedKeys;
            laterRows += n - 1;
        }
    }
    EXPECT_EQ(repeatedKeys, 46);
    EXPECT_EQ(laterRows, 52);

    // Keys ending in a blank, in first-row order. Lookups of these must include the blank, because
    // it is part of the key.
    QStringList endInBlank;
    for (const QString &key : keys)
        if (key.endsWith(u' '))
            endInBlank.append(key);
    const QStringList expectedBlank = {
        u"Entrada Auxiliar "_s,
        u"Saída Auxiliar "_s,
        u"Entrada Analógica "_s,
        u"Erro ao iniciar envio: "_s,
        u"ERRO CRÍTICO: "_s,
        u"Erro ao selecionar arquivo: "_s,
        u"Erro reportado pelo controlador: "_s,
        u"FALHA  "_s,
        u"AVISO  "_s,
        u"EVENTO "_s,
        u"Versão atual: "_s,
        u"Versão disponível: "_s,
    };
    EXPECT_EQ(endInBlank, expectedBlank);
}

// Each key at its first row, spelled as that row spells it, in table order.
// A row moved, dropped or respelled (a lost trailing blank, another letter
// case, a missing accent) moves or changes a key here.
TEST(TranslationTable, KeysComeInTheirFixedOrder)
{
    static const char *const kKeys[] = {
    "Salvar", "Sair", "Customizar display", "Sincronizar relógio com PC", "Enviar código", "Parametrização",
    "Relação de TC", "Rede", "Grupo Gerador", "Gerador", "Motor", "Funcionamento", "Temperatura da Água",
    "Pressão do Óleo", "Nível de Combustível", "Velocidade (Rpm)", "Entradas Auxiliares", "Entrada Auxiliar ",
    "Saídas Auxiliares", "Saída Auxiliar ", "Entradas Analógicas", "Entrada Analógica ", "Saídas Analógicas",
    "Regulador de Voltagem (AVR)", "Regulador de Velocidade", "Horário de Ponta", "Partida Periódica",
    "Horário de Serviço", "Feriados", "Manutenção Periódica", "Preferências", "Manutenção realizada",
    "Falhas e Avisos", "Eventos", "Lista de Eventos e Traps SNMP", "Ver registros", "Tensão de Fase",
    "Tensão de Linha", "Frequência", "Corrente", "Potência Ativa", "Potência Reativa", "Potência Aparente",
    "Fator de Potência", "Inibido", "Reset", "Consumo", "Médio", "Instantâneo", "Abrir para ativar",
    "Fechar para ativar", "TCs da Carga", "TCs do Gerador", "TC da Rede", "Faixa de Tensão", "Alarme SubTensão",
    "Alarme Sobretensão", "Tempo Liga CRD", "Tempo de Transição Gerador-Rede", "Potência Nominal", "Ação SubTensão",
    "Ação Sobretensão", "Faixa de Frequência", "Alarme SubFrequência", "Ação SubFrequência", "Alarme SobreFrequência",
    "Ação SobreFrequência", "Tempo Liga CGR", "Carga Máxima", "Alarme SobreCarga", "Ação SobreCarga", "Tipo de Motor",
    "Marcha-Lenta", "Espera para Partir", "Tentativas de Partida", "Tempo de Partida", "Instervalo entre Partidas",
    "Pré-Resfriamento", "Tempo de Parada", "Nível de Combustível Baixo", "Ação Nível Baixo",
    "Nível de Combustível Crítico", "Ação Nível Crítico", "Tanque Cheio (Parar a transferência de combustível)",
    "Temperatura do Pré-Aquecedor", "Permitir carga com motor Frio", "Temperatura Máxima", "Alarme Alta Temperatura",
    "Ação Alta Temperatura", "Pressão do Óleo Mínima", "Alarme Baixa Pressão do Óleo", "Ação Baixa Pressão do Óleo",
    "Sensor de Velocidade", "Pickup Magnético", "Frequência do Gerador", "Número de dentes na Cremalheira",
    "Velocidade Máxima", "Velocidade de corte do Arranque", "Modo de ativação", "Tempo para ativar", "Editar Curva",
    "Controlador", "Fabricante", "Supervisão AC", "Consumo instantâneo", "Consumo médio", "Consumo total", "Litros",
    "Abrir Arquivo de Parâmetros", "Monitoramento do Grupo Gerador", "Salvar Parâmetros",
    "Ler Parâmetros do Controlador", "Enviar Parâmetros para o Controlador", "Erro ao iniciar envio: ",
    "Cancelando atualização... aguarde.", "Enviando comando de cancelamento...", "Opções de atualização",
    "Última versão disponibilizada na SkyholdCloud.", "Arquivo localizado em seu computador.",
    "Conectando a SkyholdCloud...", "Iniciando download do arquivo...", "Clique em ENVIAR para atualizar.",
    "ERRO CRÍTICO: ", "Arquivo local selecionado.", "Erro ao selecionar arquivo: ",
    "Erro reportado pelo controlador: ", "Arquivo de firmware não encontrado.", "Porta Serial não está conectada.",
    "Não foi possível abrir o arquivo .bin", "Iniciando atualização...",
    "Sem resposta do controlador. Abortando atualização.", "Controlador pronto. Enviando dados...",
    "Falha na gravação do bloco.", "Operação cancelada pelo usuário.",
    "Envio concluído. Aguardando validação final...", "SUCESSO! Firmware atualizado. O Controlador está reiniciando.",
    "Erro na validação final do firmware.", "Cancelar", "Enviar", "Baixar a última versão", "Abrir arquivo",
    "Firmware carregado na memória (", "Assinatura: 0x", "Atualização de Firmware",
    "Atualizar o firmware do controlador", "Wi-Fi", "Nenhum controlador encontrado.", "Buscando controlador...",
    "Entre com a senha novamente!", "Senhas não coincidem", "Entre com a senha!", "Entre com a nova senha!",
    "Senha Incorreta", "Aviso!", "Controlador desprotegido",
    "Este controlador não está protegido por senha, permitindo a edição de parâmetros por pessoas não autorizadas.",
    "Para evitar que pessoas não autorizadas altere as configurações do controlador, recomendamos habilitar esta proteção.",
    "O controlador está protegido!",
    "Este controlador está protegido por senha e não permite a edição de alguns parâmetros a menos que a senha correta seja ingressada.",
    "Para evitar que pessoas não autorizadas altere as configurações do controlador, recomendamos nunca desabilitar esta proteção.",
    "Parâmetros protegidos por senha!",
    "Alguns parâmetros do controlador estão protegidos por senha. Para que seja possível editá-los é necessário entrar com uma senha válida.",
    "Se optar por entrar sem senha, os parâmetros protegidos poderão ser visualizados mas não editados.",
    "Entrar sem senha", "Verificanto atualizações...", "Desabilitar a proteção por senha",
    "Habilitar a proteção por senha", "Sair sem habilitar a proteção por senha", "Segurança", "Proteção por senha",
    "Clique na falha para obter mais detalhes", "Horário de Operação do Gerador", "Dias de Operação",
    "Supervisão das Fases", "Nível de Água", "Ação Baixo Nível de Água", "Tempo Supervisão de Falhas",
    "Resfriar e parar", "Nenhuma ação", "Parar imediatamente", "temperatura", "pressão", "porcentagem",
    "Aumentando a resistência diminui a temperatura", "Aumentando a resistência diminui a pressão",
    "Aumentando a resistência diminui o nível", "Aumentando a resistência aumenta a temperatura",
    "Aumentando a resistência aumenta a pressão", "Aumentando a resistência aumenta o nível",
    "LOG DE EVENTOS DO CONTROLADOR", "LOG DE FALHAS E AVISOS DO CONTROLADOR", "Data do Relatório", "Registro", "Tipo",
    "Mensagem", "Data e Hora", "Erro ao exportar relatório", "FALHA  ", "AVISO  ", "EVENTO ", "CGR não Fecha",
    "Parada de Emergência", "CRD não Abre", "Erro no Sensor de Pressão", "Erro na Sequência de Fases GMG",
    "Sem Sensor de Partida", "Alta Tensão Gerador", "Baixa Tensão Gerador", "Sobrecarga", "Sub Frequência",
    "Falha na Partida", "Nível Combustível Crítico", "Baixa Pressão do Óleo", "Erro no Sensor Temperatura",
    "Falha na Refrigeração", "Sobre-Velocidade", "Falha no Pick-up", "Alta Temperatura", "Baixo Nível de Água",
    "Falha na Conexão CAN", "CGR não Abre", "Manutenção Periódica Vencida", "Erro no Pick-up",
    "Defeito no Carregador", "Bateria Descarregada", "Motor Frio. Aquecendo...", "Sem Sensor de Pressão",
    "Erro no Pressostato", "Sem Sensor Temperatura", "Fora do Horário de Serviço", "CRD não Fecha",
    "Partida Inibida (Feriado)", "Erro na Sequência de Fases Rede", "Erro no Sensor Combustível", "Erro no registro",
    "Hora / data alterado", "Controlador Parametrizado", "Horário de ponta alterado", "Partida periódica alterada",
    "Horário de serviço alterado", "Senha alterada", "Solicitação de senha ativada",
    "Solicitação de senha desativada", "Configuração de feriados alterada", "Configuração serial alterada",
    "Proteções alteradas", "Modo alterado para MANUAL", "Modo alterado para INIBIDO", "Modo alterado para AUTO",
    "Modo alterado para TESTE", "CGR desligada(Remoto)", "Rede em carga", "CRD desligada", "Grupo em carga",
    "CGR desligada", "CRD ligada(Manual)", "CRD desligada(Manual)", "CGR ligada(Manual)", "CGR desligada(Manual)",
    "Manut. periódica realizada", "Partida Manual", "Parada Manual", "Partida do grupo gerador", "Partida (Remoto)",
    "Parada (Remoto)", "Parada por Falha", "Parada do grupo gerador", "Falha(s) Liberada(s)", "Falha na Rede",
    "Retorno da Rede", "Parada de emergência Liberada", "Falha não cadastrada (Atualizar)",
    "Aviso não cadastrado (Atualizar)", "Evento desconhecido (Atualizar)", "Hora / data alterado(Remoto)",
    "Modo alterado para MANUAL(Remoto)", "Modo alterado para INIBIDO(Remoto)", "Modo alterado para AUTO(Remoto)",
    "Modo alterado para TESTE(Remoto)", "Controlador Parametrizado(Remoto)", "Falha(s) Liberada(s)(Remoto)",
    "Rede em carga (Remoto)", "CRD desligada(Remoto)", "Grupo em carga (Remoto)", "WiFi Conectado",
    "WiFi Desconectado", "Servidor Alterado", "IP Alterado", "Reservado", "Exportar para Excel (.csv)",
    "Exportar para Txt", "Log", "Log de Falhas e Avisos", "Log de Eventos", "Verificando atualizações...",
    "Versão atual: ", "Versão disponível: ", "Há uma nova versão disponível", "Atualizar Agora", "Atualizar Depois",
    "Abrir Imagem", "Enviar Imagem", "Restaurar Tela Padrão", "Mensagens de texto", "Linha superior:",
    "Linha inferior:", "Enviar Mensagens", "Recortar Imagem", "Leitura de Tensão", "Intervalo entre Partidas",
    "Permitir sensor de nível de combustível J1939", "Desativada", "Sensor de Temperatura PT100",
    "Sensor de Temperatura Customizado", "Sensor de Pressão 0-10 bar", "Sensor de Pressão Customizado",
    "Sensor de Nível Pelta", "Sensor de Nível Customizado", "Alimentar a Carga", "Janeiro", "Fevereiro", "Março",
    "Abril", "Maio", "Junho", "Julho", "Agosto", "Setembro", "Outubro", "Novembro", "Dezembro",
    "Não operar em Horário de Ponta nos feriados.", "Não efetuar a Partida Periódica nos feriados.",
    "Não operar por falha na rede nos feriados.", "Habilitar Manutenção Periódica", "Intervalo entre as Revisões",
    "Semestral", "Anual", "Por horas trabalhadas", "Confirmar a realização da manutenção periódica", "Monofásica",
    "Trifásica", "Horário de Partida e Parada", "Em caso de falha a Rede assume a carga", "Operar com carga", "DOM",
    "SEG", "TER", "QUA", "QUI", "SEX", "SAB", "Intervalo em Horas Trabalhadas", "Aviso", "Transferir Combustível",
    "Confirmação de CGR Ligada", "Confirmação de CRD Ligada", "Sem Confirmação", "Contato NA", "Contato NF",
    "Credenciais Wi-Fi", "Buscar redes Wi-Fi próximas", "Rede Wi-Fi selecionada:", "Senha:", "Fundo de Escala",
    "Sensor de Temperatura da Água", "Sensor de Pressão do Óleo", "Sensor de Nível de Combustível", "Sinal",
    "Somente na Partida", "Somente na Parada", "Na Partida e na Parada",
    "Não é possível a customização com o motor em funcionamento!", "Detalhes do equipamento no momento da falha",
    "Velocidade do motor", "Configurar um novo sensor", "Sensor com curva direta", "Sensor com curva inversa",
    "Desativado", "Novo Sensor", "Meus Sensores", "Salvar Sensor", "Enviar para o controlador", "Inverso",
    "Interpolação Linear", "Marcar Todos", "Desmarcar Todos",
    "Somente os itens selecionados serão enviados para o Supervisório, Traps SNMP e Log de eventos.",
    "Maior que 40 kVA", "Até 40 kVA", "Porte do Gerador", "Configurar Wi-Fi", "Endereço IP:",
    "Identificação do equipamento:", "Habilitado", "IP do Servidor para envio de Traps:", "Porta do Agente:",
    "Porta de Trap:", "Comunidade de Leitura:", "Comunidade de Escrita:", "Máscara de Rede:", "Gateway:",
    "Servidor DNS:", "Configurações SNMP", "Aplicar Alterações", "Restaurar Padrões", "Usar DHCP",
    "Verificar Sequência de Fases da Rede", "Lista de Eventos", "Verificar Sequência de Fases do Gerador",
    "Parar por \"Erro no Sensor de Temperatura\"", "Parar por \"Erro no Sensor de Pressão de Óleo\"",
    "Parar por \"Perda de Sinal do PickUp\"", "Erro Sequência de Fases GMG", "Falha na CAN", "Falha no Sincronismo",
    "Erro Sequência de Fases Rede", "Número da Unidade Repetida", "Normal", "Confortável", "Industrial",
    };
    QStringList expected;
    for (const char *key : kKeys)
        expected.append(QString::fromUtf8(key));
    // Must agree with the key count that RowAndKeyCounts derives from the table.
    ASSERT_EQ(expected.size(), 421);

    QStringList keys;
    QSet<QString> seen;
    // Same first-occurrence rule as RowAndKeyCounts: a set of folded spellings decides, and the
    // row's own spelling is kept.
    for (const TTranslationRow &row : TranslationTable()) {
        if (!seen.contains(Pt(row).toCaseFolded())) {
            seen.insert(Pt(row).toCaseFolded());
            keys.append(Pt(row));
        }
    }
    // Compares up to the shorter list, so the first key out of place is reported by its index. The
    // size check after it catches surplus or missing keys at the end.
    for (qsizetype i = 0; i < std::min(keys.size(), expected.size()); ++i)
        ASSERT_EQ(keys[i].toStdString(), expected[i].toStdString()) << "key " << i;
    EXPECT_EQ(keys.size(), expected.size());
}

// Checks every row, later duplicates included, for text in all three columns and for matching
// trailing blanks and end marks.
TEST(TranslationTable, EveryRowIsCompleteAndEndsLikeItsKey)
{
    // If the trimmed Portuguese key ends with one of these marks, both translations must end with
    // it too. Trimming comes first, so "Versão atual: " counts as ending in ":" and "Assinatura:
    // 0x" as ending in "0x".
    const QStringList appendedAfter = {u":"_s, u"("_s, u"0x"_s, u"."_s, u"!"_s};
    for (const TTranslationRow &row : TranslationTable()) {
        const QString pt = Pt(row), en = En(row), es = Es(row);
        SCOPED_TRACE(pt.toStdString());
        // Valid UTF-8 all through: decoding loses nothing.
        for (const char *text : {row.pt, row.en, row.es})
            EXPECT_EQ(QString::fromUtf8(text).toUtf8(), QByteArray(text)) << text;
        EXPECT_FALSE(pt.trimmed().isEmpty());
        EXPECT_FALSE(en.trimmed().isEmpty());
        EXPECT_FALSE(es.trimmed().isEmpty());
        // Each translation keeps the key's count of trailing blanks. "FALHA  " has two, so "FAULT
        // " must have two as well.
        EXPECT_EQ(TrailingBlanks(en), TrailingBlanks(pt));
        EXPECT_EQ(TrailingBlanks(es), TrailingBlanks(pt));
        // No column starts with a blank, which is why " Rede" finds no row in the lookup cases.
        EXPECT_FALSE(pt.startsWith(u' ') || en.startsWith(u' ') || es.startsWith(u' '));
        const QString tail = pt.trimmed();
        for (const QString &mark : appendedAfter) {
            if (tail.endsWith(mark)) {
                EXPECT_TRUE(en.trimmed().endsWith(mark)) << en.toStdString();
                EXPECT_TRUE(es.trimmed().endsWith(mark)) << es.toStdString();
            }
        }
    }
}

namespace {

// The lookup as the table defines it, row by row: the first row of the same
// length that equals the text when letter case is ignored.
int FirstMatchingRow(const QString &text)
{
    const auto rows = TranslationTable();
    // Scans the whole table in order, so a key with several rows always yields its lowest index.
    for (int i = 0; i < int(rows.size()); ++i) {
        const QString pt = Pt(rows[i]);
        if (pt.size() == text.size() && pt.compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    // Returns -1 when nothing matches. The empty text is one such case, since every row is
    // non-blank.
    return -1;
}

} // namespace

// Every key in any letter case, and its near misses, against the row-by-row lookup.
TEST(TranslationTable, EveryKeyFindsItsFirstRow)
{
    const auto rows = TranslationTable();
    // Every row, later duplicates included, must resolve to the first row of its key, at or before
    // its own index.
    for (int i = 0; i < int(rows.size()); ++i) {
        const QString pt = Pt(rows[i]);
        SCOPED_TRACE(pt.toStdString());
        const int first = FirstMatchingRow(pt);
        EXPECT_LE(first, i);
        EXPECT_EQ(FindTranslationRow(pt), first);
        // The variants are: all capitals, all lower case, a blank added at the end, the last
        // character dropped, and a blank added at the start. Each may hit another row or none
        // (-1), and FindTranslationRow must agree with the row-by-row lookup either way.
        for (const QString &variant : {pt.toUpper(), pt.toLower(), pt + u' ', pt.chopped(1), u' ' + pt})
            EXPECT_EQ(FindTranslationRow(variant), FirstMatchingRow(variant)) << variant.toStdString();
    }
}

TEST(LanguageSetting, ValuesWrittenToTheSettingsFile)
{
    // Each language has its own stored string. Any other index, such as 3 or -1, writes "english".
    EXPECT_EQ(LanguageSettingValue(lgPortuguese).toStdString(), "brazilianportuguese");
    EXPECT_EQ(LanguageSettingValue(lgEnglish).toStdString(), "english");
    EXPECT_EQ(LanguageSettingValue(lgSpanish).toStdString(), "spanish");
    EXPECT_EQ(LanguageSettingValue(3).toStdString(), "english");
    EXPECT_EQ(LanguageSettingValue(-1).toStdString(), "english");
    // Each of the three languages survives being written and read back.
    for (int lang : {lgPortuguese, lgEnglish, lgSpanish})
        EXPECT_EQ(LanguageFromSetting(LanguageSettingValue(lang)), lang);
}

TEST(LanguageSetting, OnlyExactValuesSelectPortugueseOrSpanish)
{
    struct Case {
        const char *value;
        int expected;
    };
    // Only the exact lower-case strings select Portuguese or Spanish. Any other text, whether
    // another letter case, a trailing blank, a digit or the empty string, gives English, the same
    // as "english" itself.
    const Case cases[] = {
        {"brazilianportuguese", lgPortuguese},
        {"spanish", lgSpanish},
        {"english", lgEnglish},
        {"Spanish", lgEnglish},
        {"SPANISH", lgEnglish},
        {"spanish ", lgEnglish},
        {"BrazilianPortuguese", lgEnglish},
        {"portuguese", lgEnglish},
        {"2", lgEnglish},
        {"", lgEnglish},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(LanguageFromSetting(QString::fromUtf8(c.value)), c.expected);
    }
}

TEST(SuiteTranslations, AddedRowsTranslateTextsTheFixedTableLacks)
{
    // Texts with no fixed row are found among the added rows. In Portuguese the key comes back
    // unchanged.
    SetCurrentLanguage(lgEnglish);
    EXPECT_EQ(Traduzir(QStringLiteral("Controlador incompatível com o arquivo aberto")),
              QStringLiteral("Controller incompatible with the open file"));
    SetCurrentLanguage(lgSpanish);
    EXPECT_EQ(Traduzir(QStringLiteral("Erro ao carregar arquivo")), QStringLiteral("Error al cargar el archivo"));
    SetCurrentLanguage(lgPortuguese);
    EXPECT_EQ(Traduzir(QStringLiteral("Erro ao carregar arquivo")), QStringLiteral("Erro ao carregar arquivo"));

    const auto fixed = TranslationTable();
    // Each added key must resolve past the fixed rows and within fixed plus added rows. So no
    // fixed row shares its key, and the lookup numbers added rows after the fixed ones.
    for (const TTranslationRow &row : SuiteTranslationRows()) {
        const QString key = QString::fromUtf8(row.pt);
        // An added row never takes the place of a fixed one.
        EXPECT_LT(FindTranslationRow(key), int(fixed.size() + SuiteTranslationRows().size()));
        EXPECT_GE(FindTranslationRow(key), int(fixed.size())) << row.pt;
        // An added row's translations end in a blank exactly when its key does.
        EXPECT_EQ(QString::fromUtf8(row.en).endsWith(u' '), key.endsWith(u' ')) << row.pt;
        EXPECT_EQ(QString::fromUtf8(row.es).endsWith(u' '), key.endsWith(u' ')) << row.pt;
    }
    // Leaves English set for whatever runs next; TranslationTest's SetUp resets to Portuguese
    // before each fixture test.
    SetCurrentLanguage(lgEnglish);
}
