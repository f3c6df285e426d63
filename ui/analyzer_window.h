// AnalyzerWindow, the one window class of the program: the main window is one and every view
// derives from it. Its messages go through the view's class table, then the shared table.
#pragma once

#include "ui/client_area.h"
#include "ui/shared_state.h"
#include "platform/window.h"

#include <array>
#include <cstdint>
#include <span>

class AnalyzerWindow;
class DrawHistory;

enum class EntryKind {
    ControlId, // a push button click
    Command,   // a menu command or a private command
    Destroy,   // WM_DESTROY
    LeftButtonDown,
};

using MessageHandler = void (*)(AnalyzerWindow& self, const Message& message);

struct MessageEntry {
    EntryKind kind;
    std::int16_t first;
    std::int16_t last;
    MessageHandler handler;
};

// What every window asks of the program that made it: the application object is the one program,
// and the windows reach it through AnalyzerWindow::Program().
class AnalyzerProgram {
public:
    virtual SharedState& State() = 0;
    virtual DrawHistory& History() = 0;
    // The command table every window searches after its own class table.
    virtual std::span<const MessageEntry> SharedCommands() const = 0;
    // Stores a complete entry as the numbers of RecentDraws row `ring_cursor`: 1..312 correct a
    // stored draw, 313 appends the next one. False, changing nothing, when it could not be
    // stored; the user has been told why.
    virtual bool StoreEntry(std::int16_t ring_cursor, const std::array<std::uint8_t, 5>& numbers)
        = 0;

protected:
    ~AnalyzerProgram() = default;
};

struct ButtonSpec {
    std::int16_t id;
    const char* caption;
    std::int16_t x;
    std::int16_t y;
    std::int16_t width;
    std::int16_t height;
};

class AnalyzerWindow : public Window {
public:
    AnalyzerWindow(AnalyzerWindow* parent, const QString& caption);
    ~AnalyzerWindow() override;

    // The main window's picture; views hold none.
    HBITMAP Bitmap = nullptr;

    AnalyzerWindow* Parent() const;
    static AnalyzerProgram& Program();
    SharedState& State() const;
    DrawHistory& History() const;

protected:
    // Paints the picture of the window, if it holds one; views override it.
    void Paint(DeviceContext& context) override;
    // The entries of the window's own class, searched before the shared table.
    virtual std::span<const MessageEntry> ClassTable() const { return {}; }
    bool HandleMessage(const Message& message) override;
    void CloseRequested() override;

    // The steps every view's construction shares.
    void CreateButton(const ButtonSpec& button);
    void CreateButtons(std::span<const ButtonSpec> buttons);
    void SetViewAttributes();
    void LoadMenuResource(const char* name);
};

using ViewConstructor = AnalyzerWindow* (*)(AnalyzerWindow* parent, const QString& caption);

template <class View> AnalyzerWindow* ConstructView(AnalyzerWindow* parent, const QString& caption)
{
    return new View(parent, caption);
}

// Finds the entry of `table` for a message, or null.
const MessageEntry* FindEntry(std::span<const MessageEntry> table, const Message& message);
