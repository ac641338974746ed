#include "tests/support/ModalDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QtTest>

namespace {
QString describe(QWidget* window) {
    return QStringLiteral("%1 \"%2\" (%3)")
        .arg(QLatin1String(window->metaObject()->className()), window->windowTitle(), window->objectName());
}
} // namespace

ModalDriver::ModalDriver(int timeoutMs) : timeoutMs_(timeoutMs) {
    connect(&timer_, &QTimer::timeout, this, &ModalDriver::poll);
    timer_.start(10);
    watchedSince_.start();
}

ModalDriver::~ModalDriver() {
    if (!actions_.empty())
        fail(QStringLiteral("%1 modal action(s) never ran: no modal window was shown for them")
                 .arg(actions_.size()));
}

void ModalDriver::whenShown(Action action) {
    actions_.push_back(std::move(action));
}

void ModalDriver::poll() {
    QWidget* window = QApplication::activeModalWidget();
    if (window != watched_) {
        watched_ = window;
        watchedSince_.restart();
    }
    if (!window)
        return;
    if (window != handled_ && !actions_.empty()) {
        handle(window);
        return;
    }
    if (watchedSince_.elapsed() < timeoutMs_)
        return;
    fail(window == handled_ ? QStringLiteral("%1 is still open after its action").arg(describe(window))
                            : QStringLiteral("no action was waiting for %1").arg(describe(window)));
    watchedSince_.restart();
    if (auto* dialog = qobject_cast<QDialog*>(window))
        dialog->done(QDialog::Rejected);
    else
        window->close();
}

void ModalDriver::handle(QWidget* window) {
    if (handled_)
        handled_->removeEventFilter(this);
    // A window hidden after its action is a new one for the next action when it is shown again:
    // single-instance windows are executed many times.
    handled_ = window;
    window->installEventFilter(this);
    watchedSince_.restart();
    // Run from a queued call, not from this timer's own event: Qt does not fire a timer again while
    // its event is being handled, and the action may open a nested modal window that this timer must
    // then see.
    QMetaObject::invokeMethod(
        this,
        [window = QPointer<QWidget>(window), action = std::move(actions_.front())] {
            if (window)
                action(window);
        },
        Qt::QueuedConnection);
    actions_.pop_front();
}

bool ModalDriver::eventFilter(QObject* watched, QEvent* event) {
    if (watched == handled_ && event->type() == QEvent::Hide) {
        handled_->removeEventFilter(this);
        handled_ = nullptr;
    }
    return QObject::eventFilter(watched, event);
}

void ModalDriver::fail(const QString& message) {
    failures_ << message;
    QTest::qFail(qPrintable(message), __FILE__, __LINE__);
}

QAbstractButton* ModalDriver::button(QWidget* window, const QString& text) {
    const auto buttons = window->findChildren<QAbstractButton*>();
    for (QAbstractButton* b : buttons)
        if (b->text().remove(QLatin1Char('&')) == text)
            return b;
    QTest::qFail(qPrintable(QStringLiteral("%1 has no button \"%2\"").arg(describe(window), text)), __FILE__,
                 __LINE__);
    return nullptr;
}

void ModalDriver::click(QWidget* window, const QString& text) {
    if (QAbstractButton* b = button(window, text))
        b->click();
}

void ModalDriver::missing(QWidget* window, const QString& name) {
    QTest::qFail(qPrintable(QStringLiteral("%1 has no child named %2").arg(describe(window), name)), __FILE__,
                 __LINE__);
}
