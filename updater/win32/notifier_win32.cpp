#include "win32/notifier_win32.h"

#include <algorithm>

#include "core/shown_text.h"
#include "core/texts.h"
#include "core/wide_text_win32.h"
#include "win32/message_box_win32.h"
#include "win32/registered_messages_win32.h"

namespace {

BOOL CALLBACK AnswerOk(HWND window, LPARAM)
{
    wchar_t className[16] = {};
    // Message boxes are dialogs: class "#32770".
    if (GetClassNameW(window, className, 16) > 0 && std::wstring_view(className) == L"#32770")
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return TRUE;
}

}  // namespace

WindowNotifier::WindowNotifier(std::wstring caption, const texts::Catalogue& language)
    : m_caption(std::move(caption)), m_language(language)
{}

bool WindowNotifier::send(Notification notification, std::uint32_t value)
{
    if (m_closed.load()) return false;
    SendMessageW(m_window.load(), UpdaterMessage(notification), static_cast<WPARAM>(value), 0);
    // A send that the closing window released without running its handler counts as failed.
    return !m_closed.load();
}

void WindowNotifier::showMessage(const texts::Message& text)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_closed.load()) return;
        m_boxThreads.push_back(GetCurrentThreadId());
    }
    // Shown as plain text (neither box has markup), in the user's language, with what
    // would not show as itself escaped: a byte that is not UTF-8 would otherwise become a
    // replacement character.
    const std::wstring wide = WideFromUtf8(ShownText(text.in(m_language)));
    ShowTextBox(m_window.load(), wide, m_caption, MB_ICONEXCLAMATION,
                WideFromUtf8(texts::Message(texts::kOkButton).in(m_language)));
    std::lock_guard lock(m_mutex);
    m_boxThreads.erase(std::find(m_boxThreads.begin(), m_boxThreads.end(), GetCurrentThreadId()));
}

void WindowNotifier::close()
{
    std::lock_guard lock(m_mutex);
    m_closed.store(true);
}

void WindowNotifier::dismissMessageBoxes()
{
    std::vector<DWORD> threads;
    {
        std::lock_guard lock(m_mutex);
        threads = m_boxThreads;
    }
    for (const DWORD thread : threads) EnumThreadWindows(thread, &AnswerOk, 0);
}
