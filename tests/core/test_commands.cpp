/*
 * Checks the controller's command-register writes against the fixture's fake Modbus master.
 * Immediate options flip a vr8 entry and write one code to register 20000. Panel keys and service
 * commands go to register 19108, and parameter setters stay local. Traffic only appears after
 * identify() makes the link active.
 */
#include "ControllerFixture.h"

// Command-register writes: immediate options and the single commands.
class Commands : public ControllerFixture {};

TEST_F(Commands, ImmediateOptionsWriteTheirCodeAtOnceWhileLinked)
{
    identify();
    struct Case {
        int bit;
        bool ticked;
        int code;
    };
    const Case cases[] = {
        {8, true, 22801}, {8, false, 22800}, {9, true, 21801},
        {9, false, 21800}, {17, true, 28811}, {17, false, 28810},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        fake->clearLog();
        // Preset to the opposite state so the check below proves the setter flipped it.
        controller->vr8[size_t(c.bit)] = c.ticked ? 0 : 1;
        ASSERT_TRUE(controller->SetImmediateOption(c.bit, c.ticked));
        EXPECT_EQ(controller->vr8[size_t(c.bit)], c.ticked ? 1 : 0);
        ASSERT_EQ(fake->requests.size(), 1);
        EXPECT_EQ(fake->requests[0].function, 6);
        EXPECT_EQ(fake->requests[0].start, 20000);
        EXPECT_EQ(fake->requests[0].values, TRegisterValues{quint16(c.code)});
    }
}

TEST_F(Commands, OtherBitsAreNoOptionAndChangeNothing)
{
    identify();
    // Only bits 8, 9 and 17 are options; any other bit is refused with no write.
    for (int bit : {-1, 0, 7, 10, 16, 18, 19, 20, 255}) {
        EXPECT_FALSE(controller->SetImmediateOption(bit, true)) << bit;
    }
    EXPECT_TRUE(fake->requests.isEmpty());
    for (quint16 v : controller->vr8)
        EXPECT_EQ(v, 0);
}

TEST_F(Commands, WithoutALinkOnlyTheStoreFollows)
{
    // Unlinked, the option still reaches vr8 while both commands return 0 and send nothing.
    ASSERT_FALSE(controller->Active());
    EXPECT_TRUE(controller->SetImmediateOption(9, true));
    EXPECT_EQ(controller->vr8[9], 1);
    EXPECT_EQ(controller->SendPanelKey(1), 0u);
    EXPECT_EQ(controller->RestartController(), 0u);
    EXPECT_TRUE(fake->requests.isEmpty());
}

TEST_F(Commands, PanelKeysAndServiceCommandsGoToTheCommandRegister)
{
    identify();
    for (int key = 1; key <= 10; ++key)
        EXPECT_NE(controller->SendPanelKey(key), 0u);
    EXPECT_EQ(controller->SendPanelKey(0), 0u);
    EXPECT_EQ(controller->SendPanelKey(11), 0u);
    controller->ConfirmMaintenanceDone();
    controller->RestartController();
    QStringList sent;
    for (const auto &r : fake->requests) {
        EXPECT_EQ(r.function, 6);
        EXPECT_EQ(r.start, 19108);
        sent << QString::number(r.values.value(0));
    }
    // Keys 0 and 11 are refused, so the sequence holds keys 1 to 10, then the maintenance and
    // restart codes, in call order.
    EXPECT_EQ(sent.join(u','), QStringLiteral("1,2,3,4,5,6,7,8,9,10,1104,55449"));
}

TEST_F(Commands, StoreSettersStayInsideTheStore)
{
    controller->SetParametro(12, 300);
    EXPECT_EQ(controller->Parametro[12], 300);
    // Values are clamped to 16 bits: 70000 becomes 65535 and -4 becomes 0.
    controller->SetParametro(12, 70000);
    EXPECT_EQ(controller->Parametro[12], 65535);
    controller->SetParametro(12, -4);
    EXPECT_EQ(controller->Parametro[12], 0);
    const auto before = controller->Parametro;
    controller->SetParametro(0, 5);
    controller->SetParametro(251, 5);
    controller->SetParametroBit(251, 0, true);
    controller->SetParametroBit(3, 16, true);
    EXPECT_EQ(controller->Parametro, before);

    // 0b1001 with bit 1 set and bit 3 cleared gives 0b0011, so the bit setter touches only the
    // named bit.
    controller->SetParametro(3, 0b1001);
    controller->SetParametroBit(3, 1, true);
    controller->SetParametroBit(3, 3, false);
    EXPECT_EQ(controller->Parametro[3], 0b0011);
}
