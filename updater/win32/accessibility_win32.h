#pragma once

#include <windows.h>

#include <string>

// What a screen reader learns of the window's controls beyond what Windows' own
// description of each gives (Active Accessibility, which UI Automation reads too).

// The thread's COM apartment, which the accessible objects are handed out through, for as
// long as the object lives. Without it (COM refused) the controls keep Windows' own
// descriptions.
class ComApartment {
public:
    ComApartment();
    ~ComApartment();
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool m_entered;
};

// Gives `control` an accessible name (empty: the one Windows gives it, its text) and a
// description, for as long as the control lives: its accessible object is Windows' own
// with these two answered in their place.
void DescribeControl(HWND control, std::wstring name, std::wstring description);

// Marks a text line as a live region (UI Automation's LiveSetting, polite), where Windows
// keeps such marks (Windows 8 and later, through its annotation service): screen readers
// then read its new texts without the user going to it.
void MarkLiveRegion(HWND control);

// Tells screen readers that the text line now shows a new text: a change of its name, and
// of its live region.
void AnnounceNewText(HWND control);
