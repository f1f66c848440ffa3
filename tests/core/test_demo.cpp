// The demo controller: the choice from a model name, and the simulated
// controller inside the process, reached through the real serial link.
#include "TestSupport.h"

#include "demo/DemoController.h"
#include "link/ControllerConnection.h"
#include "registers/Controller.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Each row gives the text, then the expected model and variant (nullptr for a refusal) and the
// dark flag. An empty text gives TesselA 100, and a bare model name gets its default variant, so
// TesselE gives 830. Case and surrounding spaces are ignored, and a -dark suffix sets dark.
TEST(DemoChoice, ModelVariantAndDarkDisplayFromText)
{
    struct Case {
        const char *text;
        const char *model; // nullptr: refused
        quint16 variant;
        bool dark;
    };
    const Case cases[] = {
        {"", "TesselA", 100, false},
        {"TesselE", "TesselE", 830, false},
        {"tessele831", "TesselE", 831, false},
        {"TesselC200-dark", "TesselC", 200, true},
        {"TesselD-DARK", "TesselD", 400, true},
        {" CorvelF110 ", "CorvelF", 110, false},
        {"TesselA-dark", nullptr, 0, false}, // no dark version of this model
        {"TesselA999", nullptr, 0, false},
        {"TesselX", nullptr, 0, false},
        {"Tessel A", nullptr, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        QString error;
        const auto choice = ParseDemoChoice(QString::fromLatin1(c.text), &error);
        // A refused text must give no choice and leave a message in error. TesselA999 is refused
        // because it names a variant the model lacks, and "Tessel A" because of its inner space.
        if (!c.model) {
            EXPECT_FALSE(choice.has_value());
            EXPECT_FALSE(error.isEmpty());
            continue;
        }
        ASSERT_TRUE(choice.has_value()) << error.toStdString();
        EXPECT_EQ(choice->model, QLatin1String(c.model));
        EXPECT_EQ(choice->variant, c.variant);
        EXPECT_EQ(choice->dark, c.dark);
    }
}

// The connection, the register controller and the demo share one link, built in that order because
// the latter two take the link by reference.
class DemoLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApp();
        // The machine's own ports stay out of it: only the ones a test names.
        qputenv("TESSEL_SERIAL_PORTS", (realPort + u':' + presentPort).toLocal8Bit());
        link = std::make_unique<TControllerConnection>();
        controller = std::make_unique<TController>(*link);
        demo = std::make_unique<TDemoController>(*link);
        link->ResetToDisconnected();
    }
    void TearDown() override
    {
        // The demo, built on the link, is destroyed before the link is shut down. The port
        // variable is then unset so it does not carry over to later tests in the process.
        demo.reset();
        link->Shutdown();
        qunsetenv("TESSEL_SERIAL_PORTS");
    }
    bool identifiedAs(quint16 model, quint16 variant)
    {
        // Waits up to 15 s for the link's packed identity, with the model in the high 16 bits and
        // the variant in the low. For example, identifiedAs(26631, 831) waits for 26631 << 16 |
        // 831.
        return WaitUntil([&] { return link->moduloConectado == (quint32(model) << 16 | variant); }, 15000);
    }

    // Declared before the two port paths, which are built from it in member order.
    QTemporaryDir dir;
    QString realPort = dir.filePath(QStringLiteral("ttyREAL"));
    QString presentPort = dir.filePath(QStringLiteral("ttyPRESENT"));
    std::unique_ptr<TControllerConnection> link;
    std::unique_ptr<TController> controller;
    std::unique_ptr<TDemoController> demo;
};

TEST_F(DemoLink, ConnectsLikeAnyControllerAndLeavingReturnsToTheSearch)
{
    QSignalSpy ended(demo.get(), &TDemoController::ended);
    QString error;
    // The dark choice shows up after identification as blackModel, and the link's port is the
    // demo's file.
    ASSERT_TRUE(demo->Start({QStringLiteral("TesselE"), 831, true}, &error)) << error.toStdString();
    const QString port = demo->Port();
    EXPECT_TRUE(QFileInfo::exists(port));
    ASSERT_TRUE(identifiedAs(26631, 831));
    EXPECT_EQ(link->portName(), port);
    EXPECT_TRUE(controller->identity.blackModel);

    // Leave works before it returns: ended has fired once, the link has dropped its identity and
    // is searching, and the port file is gone.
    demo->Leave();
    EXPECT_FALSE(demo->Active());
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(link->Active());
    EXPECT_EQ(link->moduloConectado, 0u);
    EXPECT_EQ(link->phase(), TLinkPhase::Searching);
    EXPECT_FALSE(QFileInfo::exists(port));
    // The search goes on over the machine's ports, not back to the demo's.
    Pump(1500);
    // After 1.5 s the link is still inactive, because nothing answers on the two named ports.
    EXPECT_FALSE(link->Active());
}

TEST_F(DemoLink, AnotherModelReplacesTheRunningDemo)
{
    // Variant 0 lets the demo use the model's default, which identifies as 100.
    ASSERT_TRUE(demo->Start({QStringLiteral("TesselA"), 0, false}));
    const QString first = demo->Port();
    ASSERT_TRUE(identifiedAs(26625, 100));
    // Starting again while running replaces the demo: the first port file is removed and the link
    // moves to the new port.
    ASSERT_TRUE(demo->Start({QStringLiteral("CorvelF"), 110, false}));
    EXPECT_FALSE(QFileInfo::exists(first));
    ASSERT_TRUE(identifiedAs(26896, 110));
    EXPECT_EQ(link->portName(), demo->Port());
}

TEST_F(DemoLink, ARealControllerPluggedInEndsTheDemo)
{
    // One controller is on the machine already: the trainee chose the demo over it.
    SimProcess present;
    ASSERT_TRUE(present.startAt({}, presentPort)) << present.error().toStdString();
    ASSERT_TRUE(demo->Start({QStringLiteral("TesselB"), 0, false}));
    ASSERT_TRUE(identifiedAs(26627, 300));
    QSignalSpy found(demo.get(), &TDemoController::realControllerFound);
    // Two watch intervals plus 500 ms give the watch at least two looks while the already present
    // controller is running. The demo must stay active and report nothing.
    Pump(2 * TDemoController::kWatchIntervalMs + 500);
    EXPECT_TRUE(demo->Active());
    EXPECT_EQ(found.count(), 0);
    // Gone again, so that the search after the demo has one controller to find.
    present.stop();

    SimProcess real;
    // A controller that appears on realPort after the demo started ends the demo, and
    // realControllerFound carries that port path. The link then identifies it as TesselC 200.
    ASSERT_TRUE(real.startAt({QStringLiteral("--model"), QStringLiteral("TesselC")}, realPort))
        << real.error().toStdString();
    ASSERT_TRUE(identifiedAs(26628, 200));
    EXPECT_FALSE(demo->Active());
    ASSERT_EQ(found.count(), 1);
    EXPECT_EQ(found.at(0).at(0).toString(), realPort);
    EXPECT_EQ(link->portName(), realPort);
}
