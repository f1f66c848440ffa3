#include "GuiTestSupport.h"

#include "app/NeoDialog.h"
#include "app/Note.h"

#include <QAbstractButton>
#include <QDialog>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kTitle = QStringLiteral("Tessel Suite");

// A stand-in for the window's content: white, with one button in the middle
// (under the dialog's box) and one in a corner (under the overlay only).
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureGuiApp();
        window = std::make_unique<QWidget>();
        window->resize(800, 600);
        window->setAutoFillBackground(true);
        QPalette pal = window->palette();
        pal.setColor(QPalette::Window, Qt::white);
        window->setPalette(pal);
        middle = new QPushButton(QStringLiteral("middle"), window.get());
        middle->setGeometry(300, 250, 200, 100);
        corner = new QPushButton(QStringLiteral("corner"), window.get());
        corner->setGeometry(10, 10, 100, 40);
        QObject::connect(middle, &QPushButton::clicked, [this] { ++middleClicks; });
        QObject::connect(corner, &QPushButton::clicked, [this] { ++cornerClicks; });
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void TearDown() override
    {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A click delivered through the window, so that Qt finds the widget under
    // the pointer as it does for a real click. Posted events are left alone.
    void clickAt(QPoint pos)
    {
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, pos);
    }

    static QAbstractButton *okOf(TNeoDialog *d)
    {
        return d->findChild<QAbstractButton *>(QStringLiteral("FBtnOK"));
    }

    // The OK button's centre in window coordinates.
    QPoint okCentre(TNeoDialog *d)
    {
        QAbstractButton *ok = okOf(d);
        return ok->mapTo(window.get(), ok->rect().center());
    }

    static void finishFadeIn(TNeoDialog *d)
    {
        for (auto *fade : d->findChildren<QPropertyAnimation *>())
            fade->setCurrentTime(fade->duration());
        QCoreApplication::processEvents();
    }

    static void flushDeletes()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::unique_ptr<QWidget> window;
    QPushButton *middle = nullptr;
    QPushButton *corner = nullptr;
    int middleClicks = 0;
    int cornerClicks = 0;
};

TEST_F(DialogTest, OkWithoutCompletionOnlyClosesAfterTheClick)
{
    QPointer<TNeoDialog> d = TNeoDialog::Show(window.get(), kTitle, QStringLiteral("Dado inválido"));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->parentWidget(), window.get());
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->title(), kTitle);
    EXPECT_EQ(d->message(), QStringLiteral("Dado inválido"));

    // The click itself, straight on the button: QTest may spin the event loop
    // after a click on the window, which would run the queued deletion.
    okOf(d)->click();
    // Freed later, not inside the click.
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->isVisible());
    flushDeletes();
    EXPECT_FALSE(d);
    EXPECT_EQ(middleClicks, 0);
    EXPECT_EQ(cornerClicks, 0);
}

TEST_F(DialogTest, CompletionRunsOnceAfterOkWhileTheDialogStillExists)
{
    int runs = 0;
    bool dialogAliveDuringRun = false;
    QPointer<TNeoDialog> d;
    d = TNeoDialog::Show(window.get(), kTitle, QStringLiteral("IP inválido"), [&] {
        ++runs;
        dialogAliveDuringRun = !d.isNull();
    });
    ASSERT_TRUE(d);
    QCoreApplication::processEvents();
    finishFadeIn(d);
    EXPECT_EQ(runs, 0);

    QAbstractButton *ok = okOf(d);
    ok->click();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(dialogAliveDuringRun);
    // A second press before the dialog is freed does not run it again.
    ASSERT_TRUE(d);
    ok->click();
    EXPECT_EQ(runs, 1);
    flushDeletes();
    EXPECT_FALSE(d);
    EXPECT_EQ(runs, 1);
}

TEST_F(DialogTest, ClicksBehindTheDialogHaveNoEffect)
{
    // Without a dialog the clicks reach the buttons.
    clickAt(QPoint(400, 300));
    clickAt(QPoint(60, 30));
    ASSERT_EQ(middleClicks, 1);
    ASSERT_EQ(cornerClicks, 1);

    bool closed = false;
    QPointer<TNeoDialog> d = TNeoDialog::Show(window.get(), kTitle, QStringLiteral("Gateway inválido"),
                                              [&] { closed = true; });
    ASSERT_TRUE(d);
    // Inside the box (but off the OK button) and on the bare overlay.
    const QRect box = d->boxGeometry();
    clickAt(box.topLeft() + QPoint(5, 5));
    clickAt(QPoint(60, 30));
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 30));
    QCoreApplication::processEvents();
    EXPECT_EQ(middleClicks, 1);
    EXPECT_EQ(cornerClicks, 1);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(d->isVisible());

    clickAt(okCentre(d));
    EXPECT_TRUE(closed);
    flushDeletes();
    EXPECT_FALSE(d);
    clickAt(QPoint(60, 30));
    EXPECT_EQ(cornerClicks, 2);
}

TEST_F(DialogTest, EnterOrEscapeAnswerOkAndNoKeyReachesTheHost)
{
    // Hosted in a dialog window, Escape would close the host and Enter would
    // press its default button if the keys got through.
    QDialog host;
    host.resize(600, 400);
    QPushButton *def = new QPushButton(QStringLiteral("default"), &host);
    def->setDefault(true);
    int defaultClicks = 0;
    QObject::connect(def, &QPushButton::clicked, [&] { ++defaultClicks; });
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));

    bool closed = false;
    QPointer<TNeoDialog> d = TNeoDialog::Show(&host, kTitle, QStringLiteral("DNS inválido"),
                                              [&] { closed = true; });
    ASSERT_TRUE(d);
    for (int key : {Qt::Key_Space, Qt::Key_Tab, Qt::Key_A})
        QTest::keyClick(d.data(), static_cast<Qt::Key>(key));
    QCoreApplication::processEvents();
    EXPECT_FALSE(closed);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(okOf(d)->focusPolicy(), Qt::NoFocus);
    okOf(d)->click();
    flushDeletes();

    for (int key : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Enter}) {
        SCOPED_TRACE(key);
        closed = false;
        d = TNeoDialog::Show(&host, kTitle, QStringLiteral("DNS inválido"), [&] { closed = true; });
        ASSERT_TRUE(d);
        QTest::keyClick(d.data(), static_cast<Qt::Key>(key));
        QCoreApplication::processEvents();
        EXPECT_TRUE(closed);
        flushDeletes();
        EXPECT_FALSE(d);
        // Neither the host's default button nor its Escape saw the key.
        EXPECT_TRUE(host.isVisible());
        EXPECT_EQ(defaultClicks, 0);
    }
}

TEST_F(DialogTest, LongMessageWrapsInsideTheBoxAndTheTitleStaysOneLine)
{
    const QString longTitle = QStringLiteral("Tessel Suite - a title far too long to fit on the box's one line");
    const QString longMessage =
        QStringLiteral("Não é possível a customização com o motor em funcionamento!");
    QPointer<TNeoDialog> d = TNeoDialog::Show(window.get(), longTitle, longMessage);
    ASSERT_TRUE(d);
    auto *box = d->findChild<QWidget *>(QStringLiteral("FRectBox"));
    auto *title = d->findChild<QLabel *>(QStringLiteral("FLblTitle"));
    auto *msg = d->findChild<QLabel *>(QStringLiteral("FLblMsg"));
    ASSERT_TRUE(box && title && msg);

    EXPECT_EQ(box->size(), QSize(TNeoDialog::kBoxWidth, TNeoDialog::kBoxHeight));
    const QRect inner = box->rect();
    EXPECT_TRUE(inner.contains(msg->geometry())) << msg->geometry().x() << "," << msg->geometry().width();
    EXPECT_TRUE(inner.contains(title->geometry()));

    // The message is wrapped: more than one line at the label's width, and
    // the lines fit the height left between the title and the button.
    EXPECT_TRUE(msg->wordWrap());
    EXPECT_EQ(msg->text(), longMessage);
    const int lineHeight = QFontMetrics(msg->font()).height();
    const int wrapped = msg->heightForWidth(msg->width());
    EXPECT_GT(wrapped, lineHeight);
    EXPECT_LE(wrapped, msg->height());
    EXPECT_LE(msg->geometry().bottom(), okOf(d)->geometry().top());
    EXPECT_GE(msg->geometry().top(), title->geometry().bottom());

    // The title is cut short with an ellipsis, never wrapped.
    EXPECT_FALSE(title->wordWrap());
    EXPECT_EQ(d->title(), longTitle);
    EXPECT_NE(title->text(), longTitle);
    EXPECT_TRUE(title->text().endsWith(QChar(0x2026)));
    EXPECT_LE(QFontMetrics(title->font()).horizontalAdvance(title->text()), title->width());
    EXPECT_EQ(title->toolTip(), longTitle);

    // Fonts as drawn.
    EXPECT_EQ(title->font().pointSize(), 16);
    EXPECT_TRUE(title->font().bold());
    EXPECT_EQ(msg->font().pointSize(), 14);
    EXPECT_FALSE(msg->font().bold());
}

// A message longer than the usual box holds (a reason from the link, a list of
// keys) makes the box wider, then taller, within the window: never cut.
TEST_F(DialogTest, AMessageLongerThanTheBoxGrowsItWithinTheWindow)
{
    const QString messages[] = {
        QStringLiteral("A leitura dos parâmetros parou no bloco 2201: o controlador não respondeu em 1000 ms"),
        QStringLiteral("Faltam chaves no arquivo:\npar70\npar71\npar72\npar73\npar74\npar75\npar76"),
    };
    for (const QString &m : messages) {
        SCOPED_TRACE(m.toStdString());
        QPointer<TNeoDialog> d = TNeoDialog::Show(window.get(), kTitle, m);
        ASSERT_TRUE(d);
        auto *box = d->findChild<QWidget *>(QStringLiteral("FRectBox"));
        auto *msg = d->findChild<QLabel *>(QStringLiteral("FLblMsg"));
        ASSERT_TRUE(box && msg);
        EXPECT_GE(box->width(), TNeoDialog::kBoxWidth);
        EXPECT_GE(box->height(), TNeoDialog::kBoxHeight);
        EXPECT_LE(msg->heightForWidth(msg->width()), msg->height());
        EXPECT_TRUE(box->rect().contains(msg->geometry()));
        EXPECT_LE(msg->geometry().bottom(), okOf(d)->geometry().top());
        EXPECT_TRUE(d->rect().contains(box->geometry()));
        delete d;
    }
}

TEST_F(DialogTest, ShortTitleIsShownWhole)
{
    QPointer<TNeoDialog> d = TNeoDialog::Show(window.get(), kTitle, QStringLiteral("Dado inválido"));
    auto *title = d->findChild<QLabel *>(QStringLiteral("FLblTitle"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), kTitle);
    EXPECT_TRUE(title->toolTip().isEmpty());
}

TEST_F(DialogTest, TwoDialogsStackTheLastOnTop)
{
    QStringList closedOrder;
    QPointer<TNeoDialog> first = TNeoDialog::Show(window.get(), kTitle, QStringLiteral("IP inválido"),
                                                  [&] { closedOrder << QStringLiteral("first"); });
    QPointer<TNeoDialog> second = TNeoDialog::Show(window.get(), kTitle, QStringLiteral("DNS inválido"),
                                                   [&] { closedOrder << QStringLiteral("second"); });
    ASSERT_TRUE(first && second);
    const QPoint ok = okCentre(second);
    EXPECT_EQ(ok, okCentre(first)); // same place, one above the other

    // A widget added to the window afterwards does not cover them.
    auto *late = new QWidget(window.get());
    late->setGeometry(0, 0, 800, 600);
    late->show();
    QCoreApplication::processEvents();

    QWidget *hit = window->childAt(ok);
    ASSERT_TRUE(hit);
    EXPECT_TRUE(second->isAncestorOf(hit));

    clickAt(ok);
    EXPECT_EQ(closedOrder, QStringList{QStringLiteral("second")});
    flushDeletes();
    EXPECT_FALSE(second);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());

    hit = window->childAt(ok);
    ASSERT_TRUE(hit);
    EXPECT_TRUE(first->isAncestorOf(hit));
    clickAt(ok);
    EXPECT_EQ(closedOrder, (QStringList{QStringLiteral("second"), QStringLiteral("first")}));
    flushDeletes();
    EXPECT_FALSE(first);
    EXPECT_EQ(middleClicks, 0);
}

TEST_F(DialogTest, FollowsTheParentsSizeWithTheBoxCentred)
{
    QPointer<TNeoDialog> d = TNeoDialog::Show(window.get(), kTitle, QStringLiteral("IP inválido"));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->geometry(), window->rect());
    EXPECT_EQ(d->boxGeometry(), QRect(240, 210, 320, 180));

    window->resize(1100, 724);
    QCoreApplication::processEvents();
    EXPECT_EQ(d->geometry(), QRect(0, 0, 1100, 724));
    EXPECT_EQ(d->boxGeometry(), QRect(390, 272, 320, 180));
}

TEST_F(DialogTest, BoxFadesInFromTransparentToOpaque)
{
    QPointer<TNeoDialog> d = TNeoDialog::Show(window.get(), kTitle, QStringLiteral("IP inválido"));
    ASSERT_TRUE(d);
    auto *box = d->findChild<QWidget *>(QStringLiteral("FRectBox"));
    ASSERT_TRUE(box);
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(box->graphicsEffect());
    ASSERT_TRUE(effect);
    auto *fade = d->findChild<QPropertyAnimation *>();
    ASSERT_TRUE(fade);
    EXPECT_EQ(fade->targetObject(), effect);
    EXPECT_EQ(fade->propertyName(), QByteArray("opacity"));
    EXPECT_EQ(fade->duration(), 200);
    EXPECT_DOUBLE_EQ(fade->startValue().toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(fade->endValue().toDouble(), 1.0);
    EXPECT_EQ(fade->state(), QAbstractAnimation::Running);

    fade->setCurrentTime(0);
    EXPECT_DOUBLE_EQ(effect->opacity(), 0.0);
    fade->setCurrentTime(100);
    EXPECT_GT(effect->opacity(), 0.0);
    EXPECT_LT(effect->opacity(), 1.0);
    fade->setCurrentTime(200);
    QCoreApplication::processEvents();
    EXPECT_EQ(box->graphicsEffect(), nullptr);
}

TEST_F(DialogTest, DrawsTheDimmedOverlayTheBoxAndTheButton)
{
    QPointer<TNeoDialog> d = TNeoDialog::Show(window.get(), kTitle, QStringLiteral("IP inválido"));
    ASSERT_TRUE(d);
    finishFadeIn(d);
    const QImage shot = window->grab().toImage();
    const qreal dpr = shot.devicePixelRatio();
    auto pixel = [&](QPoint p) { return shot.pixelColor(QPoint(int(p.x() * dpr), int(p.y() * dpr))); };

    // White behind black at 0.6 gives 40 % white.
    const QColor dimmed = pixel(QPoint(400, 50));
    EXPECT_NEAR(dimmed.red(), 102, 2);
    EXPECT_NEAR(dimmed.green(), 102, 2);
    EXPECT_NEAR(dimmed.blue(), 102, 2);

    const QRect box = d->boxGeometry();
    EXPECT_EQ(pixel(box.topLeft() + QPoint(8, 100)), QColor(0x1A, 0x1D, 0x26));
    EXPECT_EQ(pixel(box.topLeft() + QPoint(160, 0)), QColor(0x2D, 0x32, 0x3E));
    EXPECT_EQ(pixel(box.topLeft() + QPoint(90, 140)), QColor(0x00, 0xFF, 0xFF));

    auto *ok = okOf(d);
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    EXPECT_EQ(ok->geometry(), QRect(80, 130, 160, 35));
    EXPECT_EQ(ok->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(DialogTest, RefusesToShowWithoutParent)
{
    bool ran = false;
    EXPECT_EQ(TNeoDialog::Show(nullptr, kTitle, QStringLiteral("x"), [&] { ran = true; }), nullptr);
    EXPECT_FALSE(ran);
}

} // namespace

// A note says its whole sentence: one line when it fits, more lines within the
// window when it does not, never cut at the ends.
TEST_F(DialogTest, NoteSizesToItsTextWithinTheWindow)
{
    const QString shortText = QStringLiteral("Saved.");
    const QString longText = QStringLiteral("Controller reconnected: the unsent changes were kept, and this sentence "
                                            "goes on well beyond the width of the window it is shown in, twice over.");
    for (const QString &text : {shortText, longText}) {
        SCOPED_TRACE(text.toStdString());
        TNote *note = TNote::Show(window.get(), text);
        ASSERT_NE(note, nullptr);
        EXPECT_TRUE(window->rect().contains(note->geometry()));
        // Laid out at its width, the text takes no more height than the note has.
        EXPECT_GE(note->height(), note->heightForWidth(note->width()));
        const int oneLine = note->fontMetrics().horizontalAdvance(text);
        if (text == shortText)
            EXPECT_GE(note->contentsRect().width(), oneLine);
        else
            EXPECT_GT(note->height(), 2 * note->fontMetrics().height());
    }
}
