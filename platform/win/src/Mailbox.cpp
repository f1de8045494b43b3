#include "win/Mailbox.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <future>
#include <memory>

#if defined(__SANITIZE_THREAD__)
#define MAILBOX_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define MAILBOX_TSAN 1
#endif
#endif

#ifdef MAILBOX_TSAN
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#endif

namespace win {

namespace {

// The sender's writes up to here happen before the receiver's reads after
// `Received` of the same event.
void Sent([[maybe_unused]] QEvent* e) {
#ifdef MAILBOX_TSAN
    __tsan_release(e);
#endif
}

void Received([[maybe_unused]] QEvent* e) {
#ifdef MAILBOX_TSAN
    __tsan_acquire(e);
#endif
}

class CallEvent : public QEvent {
public:
    explicit CallEvent(std::function<void()> c) : QEvent(Kind()), call(std::move(c)) {}
    static QEvent::Type Kind() {
        static const auto kind = QEvent::Type(QEvent::registerEventType());
        return kind;
    }
    std::function<void()> call;
};

}  // namespace

void Mailbox::Post(std::function<void()> call) {
    auto* e = new CallEvent(std::move(call));
    Sent(e);
    QCoreApplication::postEvent(this, e);
}

void Mailbox::Send(const std::function<void()>& call) {
    if (QThread::currentThread() == thread()) {
        call();
        return;
    }
    // Set when the posted call is destroyed: after it ran, or unrun with the mailbox.
    struct Done {
        std::promise<void> done;
        ~Done() { done.set_value(); }
    };
    auto done = std::make_shared<Done>();
    std::future<void> finished = done->done.get_future();
    Post([&call, done] { call(); });
    done.reset();
    finished.wait();
}

bool Mailbox::event(QEvent* e) {
    Received(e);
    if (e->type() != CallEvent::Kind()) return QObject::event(e);
    static_cast<CallEvent*>(e)->call();
    return true;
}

}  // namespace win
