#pragma once
// Window tests that open a modal dialog: the answer is played once the
// dialog shows, and a dialog still open after a ceiling that only a hang
// reaches is rejected, so the test fails instead of hanging.
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <list>

namespace testsupport {

// Long enough for a loaded machine; only a hang reaches it.
inline constexpr int ModalCeilingMs = 30000;

// `show` opens the dialog modally and returns its result (the dialog's own
// exec() when empty).
inline int RunModalAnswered(QDialog& dialog, const std::function<void()>& answer,
                            const std::function<int()>& show = {})
{
    bool hung = false;
    QTimer::singleShot(0, &dialog, answer);
    QTimer ceiling;
    ceiling.setSingleShot(true);
    QObject::connect(&ceiling, &QTimer::timeout, &dialog, [&] {
        hung = true;
        dialog.reject();
    });
    ceiling.start(ModalCeilingMs);
    const int result = show ? show() : dialog.exec();
    EXPECT_FALSE(hung) << "the dialog was not closed";
    return result;
}

namespace detail {

// The answers waiting for their dialogs, in the order they were given: a
// modal window that shows is taken by the first answer of its type. The
// answer is posted from the show event and runs inside the window's own
// event loop, so it may close the window.
class TModalAnswers : public QObject {
public:
    struct TAnswer {
        QPointer<QObject> Owner;
        std::function<bool(QWidget&)> Takes;
        std::function<void(QWidget&)> Act;
        int CeilingMs;
    };

    static TModalAnswers& Instance()
    {
        static QPointer<TModalAnswers> instance;
        if (!instance) {
            instance = new TModalAnswers(qApp);
            qApp->installEventFilter(instance);
        }
        return *instance;
    }
    void Add(TAnswer answer) { answers_.push_back(std::move(answer)); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto* window = static_cast<QWidget*>(watched);
        if (!window->isWindow() || !window->isModal())
            return false;
        for (auto it = answers_.begin(); it != answers_.end();) {
            if (!it->Owner) {
                it = answers_.erase(it);
                continue;
            }
            if (!it->Takes(*window)) {
                ++it;
                continue;
            }
            const TAnswer answer = *it;
            answers_.erase(it);
            QPointer<QWidget> shown = window;
            // A window shown again later (forms are reused) is not this
            // showing's to close.
            const int showing = window->property("answeredShowing").toInt() + 1;
            window->setProperty("answeredShowing", showing);
            QTimer::singleShot(answer.CeilingMs, window, [shown, showing] {
                if (!shown->isVisible() || shown->property("answeredShowing").toInt() != showing)
                    return;
                ADD_FAILURE() << "a modal window was left open: " << shown->metaObject()->className();
                if (auto* dialog = qobject_cast<QDialog*>(shown.data()))
                    dialog->reject();
                else
                    shown->close();
            });
            Play(shown, answer, QThread::currentThread()->loopLevel());
            break;
        }
        return false;
    }

private:
    using QObject::QObject;

    // Played from the window's own event loop: a window that pumps messages
    // while it shows (before its loop starts) would otherwise be closed
    // before the loop that waits for it to close begins.
    static void Play(QPointer<QWidget> shown, TAnswer answer, int showLevel)
    {
        QMetaObject::invokeMethod(
            shown.data(),
            [shown, answer, showLevel] {
                if (!shown || !answer.Owner)
                    return;
                if (QThread::currentThread()->loopLevel() <= showLevel)
                    Play(shown, answer, showLevel);
                else
                    answer.Act(*shown);
            },
            Qt::QueuedConnection);
    }

    std::list<TAnswer> answers_;
};

} // namespace detail

// The next modal window of type T that shows gets `act`, played from its own
// event loop; one still open after the ceiling is closed and fails the test.
// Answers are dropped with their `owner` (a test's guard object).
template <class T>
void AnswerNextModal(QObject* owner, std::function<void(T&)> act, int ceilingMs = ModalCeilingMs)
{
    detail::TModalAnswers::Instance().Add(
        {owner, [](QWidget& w) { return dynamic_cast<T*>(&w) != nullptr; },
         [act = std::move(act)](QWidget& w) { act(dynamic_cast<T&>(w)); }, ceilingMs});
}

// The same for one given window, the next time it shows modally.
inline void AnswerWhenShown(QObject* owner, QWidget& window, std::function<void()> act,
                            int ceilingMs = ModalCeilingMs)
{
    detail::TModalAnswers::Instance().Add(
        {owner, [target = &window](QWidget& w) { return &w == target; },
         [act = std::move(act)](QWidget&) { act(); }, ceilingMs});
}

// Puts `path` into a file dialog's name field as the user would type it.
// The dialog fills the field from selectFile() only while the field does not
// have the focus, and when the shown dialog gets the focus is up to the
// window system: the focus is taken away first.
inline void TypeFileName(QFileDialog& dialog, const QString& path)
{
    if (QWidget* focused = dialog.focusWidget())
        focused->clearFocus();
    dialog.selectFile(path);
}

} // namespace testsupport
