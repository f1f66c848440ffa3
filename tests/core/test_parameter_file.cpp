/*
 * Covers saving and opening .par parameter files. ParameterFileName settles the extension,
 * SaveParameterFile and OpenParameterFile move the controller's store to and from a file, and
 * ReadParameterFile and WriteParameterFile work on a TParameterFileData directly. A file must
 * parse completely or it is refused and the store is left as it was, and a protected controller
 * needs its password first. The tests compare saved bytes with a fixture file and check error
 * texts, the caps on name counts, the keeping of other sections and keys, and that names read back
 * unchanged.
 */
#include "ControllerFixture.h"

#include "registers/ParameterFile.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// Returns the whole file, or an empty array when it cannot be opened, so a missing file never
// matches a non-empty one.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT inside a void helper ends only this helper, not the calling test.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// TESSEL_TEST_DATA_DIR is a string literal, joined with the file name at compile time.
QString fixture()
{
    return QStringLiteral(TESSEL_TEST_DATA_DIR "/parameters.par");
}

} // namespace

class ParameterFile : public ControllerFixture {
protected:
    // The store of the fixture file.
    void fillStore()
    {
        // Hold 0 to 24 become 100 + i, and the name counts are Hold[13] = 2, Hold[14] = 1 and
        // Hold[15] = 0. A count of n saves names 0 to n. Each parameter k from 1 to 140 gets the
        // limits k and 1000 + k and the value 3k.
        for (int i = 0; i < 25; ++i)
            controller->Hold[size_t(i)] = quint16(100 + i);
        controller->Hold[13] = 2;
        controller->Hold[14] = 1;
        controller->Hold[15] = 0;
        for (int k = 1; k <= 140; ++k) {
            controller->minVal[size_t(k)] = quint16(k);
            controller->maxVal[size_t(k)] = quint16(1000 + k);
            controller->Parametro[size_t(k)] = quint16(k * 3);
        }
        controller->StringEA[0] = QStringLiteral("Sem Função");
        controller->StringEA[1] = QStringLiteral("Parada de Emergência");
        controller->StringEA[2] = QStringLiteral("Pressão Baixa");
        controller->StringEA[3] = QStringLiteral("not saved: beyond Hold[13]");
        controller->StringSA[0] = QStringLiteral("Sem Função");
        controller->StringSA[1] = QStringLiteral("Alarme Geral");
        controller->StringMot[0] = QStringLiteral("Convencional");
    }
    QTemporaryDir dir;
};

// Only the exact lower-case ending ".par" counts, so any other case gets a second extension.
TEST(ParameterFileName, ParIsAppendedUnlessTheNameEndsInExactlyPar)
{
    EXPECT_EQ(ParameterFileName(QStringLiteral("ajuste")), QStringLiteral("ajuste.par"));
    EXPECT_EQ(ParameterFileName(QStringLiteral("ajuste.par")), QStringLiteral("ajuste.par"));
    EXPECT_EQ(ParameterFileName(QStringLiteral("ajuste.PAR")), QStringLiteral("ajuste.PAR.par"));
    EXPECT_EQ(ParameterFileName(QStringLiteral("ajuste.Par")), QStringLiteral("ajuste.Par.par"));
}

// The store filled as above must save byte for byte as the fixture file. The path is given without
// an extension and comes back through written with ".par" added.
TEST_F(ParameterFile, SavedBytesAreTheFieldsLayout)
{
    fillStore();
    QString written;
    ASSERT_TRUE(controller->SaveParameterFile(dir.filePath(QStringLiteral("unit")), &written));
    EXPECT_EQ(written, dir.filePath(QStringLiteral("unit.par")));
    EXPECT_EQ(readBytes(written), readBytes(fixture()));
}

// Opening replaces limits, values and names but keeps the Hold[12] set before it. moduloAberto is
// rebuilt from Hold[0] and Hold[1] as (100 << 16) | 101, and Parametro[140] is 3 × 140 = 420.
// oldPar is zeroed, so every parameter differs from what was last read.
TEST_F(ParameterFile, OpeningReplacesTheStoreAndMarksEverythingUnsent)
{
    identify();
    readAll();
    controller->Hold[12] = 0x1234; // the connected controller's password word
    QSignalSpy opened(controller.get(), &TController::parameterFileOpened);
    ASSERT_EQ(controller->OpenParameterFile(fixture()), TFileOutcome::Opened);
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(controller->Hold[0], 100);
    EXPECT_EQ(controller->Hold[12], 0x1234);
    EXPECT_EQ(controller->moduloAberto, (100u << 16) | 101u);
    EXPECT_EQ(controller->Parametro[140], 420);
    EXPECT_EQ(controller->maxVal[140], 1140);
    EXPECT_EQ(controller->oldPar[60], 0);
    EXPECT_EQ(controller->StringEA[1], QStringLiteral("Parada de Emergência"));
    EXPECT_EQ(controller->StringSA[1], QStringLiteral("Alarme Geral"));
    EXPECT_TRUE(controller->loaded);
    EXPECT_TRUE(controller->editEnabled);
    // Another model's file: the store is for viewing; sending is refused.
    EXPECT_FALSE(controller->SendAll());
}

// Section and key names match regardless of case, and missing parameters read as 0. Each name list
// gets count + 1 entries of a single space, so hold13=1 gives two input names and the absent
// engine count gives one.
TEST_F(ParameterFile, HandWrittenFilesLoadWithDefaults)
{
    const QString path = dir.filePath(QStringLiteral("hand.par"));
    writeBytes(path, "[parametros]\nPar5=300\n[HoldPar]\nhold13=1\n");
    TParameterFileData d;
    QString error;
    ASSERT_TRUE(ReadParameterFile(path, d, &error)) << error.toStdString();
    EXPECT_EQ(d.Parametro[5], 300);
    EXPECT_EQ(d.Parametro[6], 0);
    EXPECT_EQ(d.Hold[13], 1);
    EXPECT_EQ(d.StringEA, (QStringList{QStringLiteral(" "), QStringLiteral(" ")}));
    EXPECT_EQ(d.StringMot, QStringList{QStringLiteral(" ")});
}

// Every row must fail with an error text and leave Parametro and Hold exactly as the read left
// them, so nothing is applied until the whole file has parsed. Values must be whole numbers from 0
// to 65535, and a file needs a parameter section. A line that is neither a section nor key=value
// is refused.
TEST_F(ParameterFile, BadFilesAreRefusedAndTheStoreStaysAsItWas)
{
    identify();
    readAll();
    const auto before = controller->Parametro;
    const auto holdBefore = controller->Hold;
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"not a number", "[HoldPar]\r\nHold0=26625\r\n[Parametros]\r\npar1=5\r\npar7=abc\r\n"},
        {"too large", "[HoldPar]\r\nHold0=26625\r\n[Parametros]\r\npar1=5\r\npar9=70000\r\n"},
        {"negative", "[Parametros]\r\npar1=-1\r\n"},
        {"no parameter sections", "hello world\r\nthis is a letter\r\n"},
        {"binary", QByteArray("\x7f" "ELF\0\0\x01[HoldPar]", 13)},
        {"empty", ""},
        // Files cut short: what is left would load the rest as zeros.
        {"cut in a key", "[HoldPar]\r\nHold0=26625\r\n[Parametros]\r\npar1=5\r\npar"},
        {"cut in a section name", "[HoldPar]\r\nHold0=26625\r\nHold1=100\r\n[Param"},
        {"cut after the equals sign", "[HoldPar]\r\nHold0=26625\r\n[Parametros]\r\npar1=5\r\npar2="},
        // Re-saved as UTF-8 with a byte-order mark: the first section is lost.
        {"byte-order mark", "\xEF\xBB\xBF[HoldPar]\r\nHold0=26625\r\n[Parametros]\r\npar1=5\r\n"},
        {"text between the entries", "[Parametros]\r\npar1=5\r\nsee the manual\r\npar2=6\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("bad.par"));
        writeBytes(path, c.bytes);
        QString error;
        EXPECT_EQ(controller->OpenParameterFile(path, &error), TFileOutcome::Failed);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(controller->Parametro, before);
        EXPECT_EQ(controller->Hold, holdBefore);
    }
    QString error;
    // A missing file fails in the same way.
    EXPECT_EQ(controller->OpenParameterFile(dir.filePath(QStringLiteral("missing.par")), &error),
              TFileOutcome::Failed);
}

// The message quotes the offending value and keeps at most 40 characters of it, followed by an
// ellipsis. Control characters are written as \x with two hex digits, so a huge value or one with
// escape bytes stays short and printable.
TEST_F(ParameterFile, ABadValueIsQuotedCutAndEscapedInTheMessage)
{
    const struct {
        const char *name;
        QByteArray value;
        QString shown;
    } cases[] = {
        {"half a megabyte", QByteArray(500000, 'z'), u'"' + QString(40, u'z') + QStringLiteral("…\"")},
        {"control characters", QByteArray("12\x01\x1b[2J"), QStringLiteral("\"12\\x01\\x1b[2J\"")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("bad.par"));
        writeBytes(path, "[Parametros]\r\npar1=5\r\npar7=" + c.value + "\r\n");
        TParameterFileData d;
        QString error;
        ASSERT_FALSE(ReadParameterFile(path, d, &error));
        EXPECT_EQ(error, QStringLiteral("[Parametros] par7=%1 is not a number from 0 to 65535").arg(c.shown));
    }
}

// Name counts from a file are kept in Hold as read, but the lists are capped at 31 entries for
// inputs and outputs and 51 for engines. Saving writes names only up to what the lists hold, so
// Item30 and Item50 are the last. The section helper cuts the saved text from a header to the next
// line that starts with "[".
TEST_F(ParameterFile, AbsurdNameCountsStayInsideTheStore)
{
    const QString path = dir.filePath(QStringLiteral("absurd.par"));
    writeBytes(path, "[HoldPar]\r\nHold13=60000\r\nHold14=65535\r\nHold15=60000\r\n");
    TParameterFileData d;
    ASSERT_TRUE(ReadParameterFile(path, d, nullptr));
    EXPECT_EQ(d.StringEA.size(), 31);
    EXPECT_EQ(d.StringSA.size(), 31);
    EXPECT_EQ(d.StringMot.size(), 51);
    controller->ApplyParameterFile(d);
    EXPECT_EQ(controller->Hold[13], 60000);
    // Saving it again writes only the names the store holds.
    ASSERT_TRUE(controller->SaveParameterFile(dir.filePath(QStringLiteral("again.par"))));
    const QByteArray saved = readBytes(dir.filePath(QStringLiteral("again.par")));
    const auto section = [&](const QByteArray &name) {
        const qsizetype at = saved.indexOf("[" + name + "]");
        const qsizetype end = saved.indexOf("\r\n[", at + 1);
        return saved.mid(at, end < 0 ? -1 : end - at);
    };
    EXPECT_TRUE(section("Entradas Auxiliares").contains("Item30="));
    EXPECT_FALSE(section("Entradas Auxiliares").contains("Item31="));
    EXPECT_TRUE(section("Motores").contains("Item50="));
    EXPECT_FALSE(section("Motores").contains("Item51="));
}

// Saving onto an existing file keeps the sections and keys it does not write. Existing keys are
// updated in place with their own spelling, so Par1 becomes 3 × 1 = 3. New keys are appended in
// lower case, and a blank line separates sections.
TEST_F(ParameterFile, SavingOntoAFileKeepsItsOtherKeys)
{
    fillStore();
    const QString path = dir.filePath(QStringLiteral("old.par"));
    writeBytes(path, "[Notes]\r\nsite=Hospital\r\n[Parametros]\r\nPar1=5\r\nextra=1\r\n");
    ASSERT_TRUE(controller->SaveParameterFile(path));
    const QByteArray bytes = readBytes(path);
    EXPECT_TRUE(bytes.startsWith("[Notes]\r\nsite=Hospital\r\n\r\n[Parametros]\r\nPar1=3\r\nextra=1\r\npar2=6\r\n"))
        << bytes.left(120).toStdString();
    EXPECT_TRUE(bytes.contains("[HoldPar]\r\nHold0=100\r\n"));
}

// Opening is refused, with passwordRequired carrying 7, until the password is accepted.
TEST_F(ParameterFile, AProtectedControllerAsksForThePasswordBeforeOpening)
{
    identify();
    controller->FRequestPWD = true;
    controller->Hold[12] = 0xA471;
    QSignalSpy asked(controller.get(), &TController::passwordRequired);
    EXPECT_EQ(controller->OpenParameterFile(fixture()), TFileOutcome::PasswordRequired);
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked.at(0).at(0).toInt(), 7);
    ASSERT_TRUE(controller->UnlockWithPassword(QStringLiteral("12345")));
    EXPECT_EQ(controller->OpenParameterFile(fixture()), TFileOutcome::Opened);
}

// The refusal gives its reason in the error text and leaves the parameters untouched.
TEST_F(ParameterFile, TheRefusalForAProtectedControllerSaysWhy)
{
    identify();
    controller->FRequestPWD = true;
    controller->Hold[12] = 0xA471;
    const auto before = controller->Parametro;
    QString error;
    EXPECT_EQ(controller->OpenParameterFile(fixture(), &error), TFileOutcome::PasswordRequired);
    EXPECT_EQ(error, QStringLiteral("Password-protected parameters!"));
    EXPECT_EQ(controller->Parametro, before);
}

TEST_F(ParameterFile, AfterAFileTheNextReadGoesToTheController)
{
    identify();
    readAll();
    // A file of this very controller, opened and sent back whole.
    const QString path = dir.filePath(QStringLiteral("own.par"));
    ASSERT_TRUE(controller->SaveParameterFile(path));
    ASSERT_EQ(controller->OpenParameterFile(path), TFileOutcome::Opened);
    ASSERT_TRUE(controller->SendAll());
    answerAll();
    // DetectChanges reports nothing here, so only the fact that the store came from a file can
    // force the full read that follows.
    ASSERT_FALSE(DetectChanges(controller->Parametro, controller->oldPar, controller->feriado,
                               controller->oldFer).changed());
    // Nothing differs, but the store (limits, identification) is the file's:
    // the read must not be skipped.
    fake->clearLog();
    EXPECT_EQ(controller->ReadAll(), TReadOutcome::Started);
    EXPECT_EQ(log(), QStringList{QStringLiteral("3:10001:25")});
}

// Names holding line breaks, brackets, key=value text, tabs, control characters, quotes and outer
// spaces must not become sections or keys of their own. par1 reads back as 10, not 999, and every
// list reads back unchanged. Writing what was read produces the same bytes.
TEST_F(ParameterFile, NamesFromAControllerCannotInjectKeysAndReadBackAsTheyWere)
{
    TParameterFileData d;
    d.Hold[13] = 3;
    d.Hold[14] = 1;
    d.Hold[15] = 0;
    d.Parametro[1] = 10;
    d.StringEA = {QStringLiteral("x\r\n[Parametros]\r\npar1=999"), QStringLiteral("bare\nbreak"),
                  QStringLiteral("  padded  "), QStringLiteral(" ")};
    d.StringSA = {QStringLiteral("[Saídas]"), QStringLiteral("tab\tand\x01control")};
    d.StringMot = {QStringLiteral("\"quoted\"")};
    const QString path = dir.filePath(QStringLiteral("names.par"));
    ASSERT_TRUE(WriteParameterFile(path, d, nullptr));

    TParameterFileData back;
    QString why;
    ASSERT_TRUE(ReadParameterFile(path, back, &why)) << why.toStdString();
    EXPECT_EQ(back.Parametro[1], 10);
    EXPECT_EQ(back.StringEA, d.StringEA);
    EXPECT_EQ(back.StringSA, d.StringSA);
    EXPECT_EQ(back.StringMot, d.StringMot);

    // Saved again from what was read, the file does not change.
    const QByteArray first = readBytes(path);
    ASSERT_TRUE(WriteParameterFile(path, back, nullptr));
    EXPECT_EQ(readBytes(path), first);
}
