#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>

class QAbstractButton;

// Drives real modal windows in tests. Each action waits for the next modal window to become active
// (QApplication::activeModalWidget()) and then runs on it from inside its exec(). A window still open
// timeoutMs after its action, or one that no action was waiting for, is rejected and the test fails,
// so that nothing hangs. Actions left over when the driver goes fail the test too.
class ModalDriver : public QObject {
    Q_OBJECT

public:
    using Action = std::function<void(QWidget*)>;

    explicit ModalDriver(int timeoutMs = 5000);
    ~ModalDriver() override;

    void whenShown(Action action);
    // Every action ran and no window had to be rejected.
    bool done() const { return actions_.empty() && failures_.isEmpty(); }
    const QStringList& failures() const { return failures_; }

    // The button of window whose text is text (mnemonic "&" ignored); fails the test when missing.
    static QAbstractButton* button(QWidget* window, const QString& text);
    static void click(QWidget* window, const QString& text);
    // The child of window with that objectName; fails the test when missing.
    template <class T> static T* child(QWidget* window, const QString& objectName) {
        T* found = window->findChild<T*>(objectName);
        if (!found)
            missing(window, objectName);
        return found;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void poll();
    void handle(QWidget* window);
    void fail(const QString& message);
    static void missing(QWidget* window, const QString& name);

    int timeoutMs_;
    QTimer timer_;
    std::deque<Action> actions_;
    QPointer<QWidget> watched_;  // the active modal window at the last poll
    QElapsedTimer watchedSince_; // since it became active, or since its action
    QPointer<QWidget> handled_;  // the window given to the last action, until it hides
    QStringList failures_;
};
