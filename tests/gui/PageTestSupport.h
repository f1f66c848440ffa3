#pragma once

#include "GuiTestSupport.h"

#include "ControllerFixture.h"

#include "app/TextRegistry.h"
#include "i18n/Translation.h"
#include "pages/ParameterScreen.h"

#include <QLayout>
#include <QScrollArea>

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
        // The parameter area at the window's design size.
        screen->resize(1101, 631);
        registerPages(*screen, *controller);
    }
    void TearDown() override
    {
        screen.reset();
        // Widgets of the page that deleted themselves later go too.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ControllerFixture::TearDown();
    }
    virtual void registerPages(TParameterScreen &screen, TController &controller) = 0;

    // The widgets of the built page on screen, top to bottom.
    QList<QWidget *> column() const
    {
        QList<QWidget *> widgets;
        QLayout *layout = screen->scroll ? screen->scroll->widget()->layout() : nullptr;
        for (int i = 0; layout && i < layout->count(); ++i)
            if (QWidget *w = layout->itemAt(i)->widget())
                widgets << w;
        return widgets;
    }
    // The one widget of this kind on the page (a second one fails the test).
    template <typename W> W *only() const
    {
        W *found = nullptr;
        for (QWidget *w : column())
            if (auto *x = qobject_cast<W *>(w)) {
                EXPECT_EQ(found, nullptr) << "more than one on the page";
                found = x;
            }
        return found;
    }

    TTextRegistry texts;
    std::unique_ptr<TParameterScreen> screen;
};
