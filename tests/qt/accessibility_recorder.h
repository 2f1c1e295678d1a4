#pragma once

#include <QAccessible>
#include <QPointer>
#include <QString>

#include <vector>

// What an assistive technology is told: switches on the delivery of accessibility events
// (which Qt makes only while a screen reader listens) and records each event as it comes.
// One at a time.
class AccessibilityRecorder {
public:
    struct Heard {
        QAccessible::Event type;
        QPointer<QObject> object;
        QString name;  // the object's accessible name as the event went out
        bool visible;  // whether the object, a widget, was on the screen then
    };

    AccessibilityRecorder();
    ~AccessibilityRecorder();
    AccessibilityRecorder(const AccessibilityRecorder&) = delete;
    AccessibilityRecorder& operator=(const AccessibilityRecorder&) = delete;

    // False when this platform has no accessibility to switch on.
    bool active() const;
    const std::vector<Heard>& heard() const { return m_heard; }
    void clear() { m_heard.clear(); }

private:
    static void Record(QAccessibleEvent* event);
    std::vector<Heard> m_heard;
};
