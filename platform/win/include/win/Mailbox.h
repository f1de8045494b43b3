// Hands calls from worker threads to the thread a QObject lives on, as Qt's
// queued calls do, in a way ThreadSanitizer can follow. Qt's event queue locks
// inside Qt's own library, which the sanitizer does not see, so everything a
// worker wrote before a queued call would read as a race on the receiving
// side; the mailbox marks the hand-over itself (only in a sanitizer build).
// Every worker that reaches a widget goes through one. A call still queued
// when its mailbox goes is dropped, so a widget that owns one gets no call
// after it is destroyed.
#pragma once

#include <QObject>

#include <functional>

namespace win {

class Mailbox : public QObject {
public:
    explicit Mailbox(QObject* parent = nullptr) : QObject(parent) {}

    // From any thread: runs `call` later on this object's thread, in the order posted.
    void Post(std::function<void()> call);
    // Runs `call` on this object's thread and waits for it (at once on that
    // thread); returns without it when the mailbox goes first.
    void Send(const std::function<void()>& call);

protected:
    bool event(QEvent* e) override;
};

}  // namespace win
