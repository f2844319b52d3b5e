// Where a message box opens: above the window the user is working in, and
// above everything when no window of the program is active (a box behind the
// corrector window looks to the user like a stalled program).
#include "support/Support.h"

#include "app/MessageBoxes.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>

namespace {

class MessageBoxes : public SornTest {};

// Shows a box and answers what it looked like while it was open.
struct SeenBox {
    QWidget* parent = nullptr;
    bool onTop = false;
    QString text;
};

SeenBox showAndLook(const QString& text)
{
    SeenBox seen;
    QObject guard;
    QTimer::singleShot(0, &guard, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen.parent = box->parentWidget();
        seen.onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        seen.text = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(ShowMessageBox(text, QStringLiteral("t"), MsgIcon::Warning, MsgButtons::Ok), MsgResult::Ok);
    return seen;
}

TEST_F(MessageBoxes, ABoxWithNoActiveWindowStaysAboveTheProgramsWindows)
{
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    const SeenBox seen = showAndLook(QStringLiteral("Порт закрыт"));
    EXPECT_EQ(seen.text, "Порт закрыт");
    EXPECT_EQ(seen.parent, nullptr);
    EXPECT_TRUE(seen.onTop);
}

TEST_F(MessageBoxes, ABoxDuringAModalWindowBelongsToThatWindow)
{
    QDialog dlg;
    SeenBox seen;
    QTimer::singleShot(0, &dlg, [&] {
        seen = showAndLook(QStringLiteral("x"));
        dlg.accept();
    });
    dlg.exec();
    EXPECT_EQ(seen.parent, &dlg);
    EXPECT_FALSE(seen.onTop);
}

} // namespace
