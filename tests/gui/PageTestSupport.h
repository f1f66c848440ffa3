#pragma once

#include "GuiTestSupport.h"

#include "ControllerFixture.h"

#include "app/TextRegistry.h"
#include "i18n/Translation.h"
#include "pages/ParameterScreen.h"

#include <memory>

// A text as the pages show it in the language now in use.
inline QString T(const char *key)
{
    return Traduzir(QString::fromUtf8(key));
}

// A parameter screen over a controller on a fake link, with one group of
// pages registered: pages need no link to be built from the store.
class PageScreenFixture : public ControllerFixture {
protected:
    void SetUp() override
    {
        EnsureGuiApp();
        ControllerFixture::SetUp();
        screen = std::make_unique<TParameterScreen>(*controller, texts);
        screen->resize(800, 600);
        registerPages(*screen, *controller);
    }
    void TearDown() override
    {
        screen.reset();
        ControllerFixture::TearDown();
    }
    virtual void registerPages(TParameterScreen &screen, TController &controller) = 0;

    TTextRegistry texts;
    std::unique_ptr<TParameterScreen> screen;
};
