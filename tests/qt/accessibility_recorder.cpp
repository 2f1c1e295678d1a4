/*
 * Routes Qt's accessibility updates into the living recorder's list: the constructor publishes the
 * list through a shared pointer, installs the handler, then activates accessibility; the
 * destructor undoes this in reverse.
 */
#include "accessibility_recorder.h"

#include <QWidget>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace {
// Qt's update handler is a plain function with no context argument, so Record finds the list here.
std::vector<AccessibilityRecorder::Heard>* recording = nullptr;

QPlatformAccessibility* PlatformAccessibility()
{
    QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration();
    // Null leaves activation to be skipped by both callers.
    return integration != nullptr ? integration->accessibility() : nullptr;
}
}  // namespace

AccessibilityRecorder::AccessibilityRecorder()
{
    recording = &m_heard;
    QAccessible::installUpdateHandler(&AccessibilityRecorder::Record);
    // What a screen reader's arrival does on a desktop: from now on the widgets report.
    if (QPlatformAccessibility* accessibility = PlatformAccessibility()) accessibility->setActive(true);
}

AccessibilityRecorder::~AccessibilityRecorder()
{
    if (QPlatformAccessibility* accessibility = PlatformAccessibility()) accessibility->setActive(false);
    QAccessible::installUpdateHandler(nullptr);
    recording = nullptr;
}

bool AccessibilityRecorder::active() const
{
    return QAccessible::isActive();
}

void AccessibilityRecorder::Record(QAccessibleEvent* event)
{
    if (recording == nullptr) return;
    QAccessibleInterface* iface = event->accessibleInterface();
    const auto* widget = qobject_cast<const QWidget*>(event->object());
    // Name and visibility are read now, since either may change later; an object that is no widget
    // counts as not visible.
    recording->push_back({event->type(), event->object(), iface != nullptr ? iface->text(QAccessible::Name) : QString(),
                          widget != nullptr && widget->isVisible()});
}
