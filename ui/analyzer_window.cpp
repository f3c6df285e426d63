// AnalyzerWindow: message tables, the shared construction steps of the views, the picture.
#include "ui/analyzer_window.h"

#include "ui/commands.h"
#include "platform/application.h"
#include "platform/picture.h"

#include <QIcon>
#include <QPixmap>

AnalyzerWindow::AnalyzerWindow(AnalyzerWindow* parent, const QString& caption)
    : Window(parent, caption)
{
    // The class icon of every program window.
    setWindowIcon(QIcon(QPixmap::fromImage(LoadPngPicture(QStringLiteral(":/resources/qv.png")))));
}

AnalyzerWindow::~AnalyzerWindow() { DeleteObject(Bitmap); }

AnalyzerWindow* AnalyzerWindow::Parent() const
{
    return static_cast<AnalyzerWindow*>(ParentWindow());
}

AnalyzerProgram& AnalyzerWindow::Program()
{
    return *dynamic_cast<AnalyzerProgram*>(Application::Instance());
}

SharedState& AnalyzerWindow::State() const { return Program().State(); }

DrawHistory& AnalyzerWindow::History() const { return Program().History(); }

namespace {

// The whole bitmap, unscaled, with its top-left corner at (x, y).
void DrawBitmap(DeviceContext& context, std::int16_t x, std::int16_t y, HBITMAP bitmap)
{
    std::unique_ptr<DeviceContext> memory = context.CreateCompatibleDC();
    HGDIOBJ previous = memory->SelectObject(bitmap);
    BITMAP size;
    GetObject(bitmap, &size);
    context.BitBlt(x, y, size.bmWidth, size.bmHeight, *memory, 0, 0, SRCCOPY);
    memory->SelectObject(previous);
    DeleteDC(std::move(memory));
}

constexpr std::int16_t PictureX = 245;
constexpr std::int16_t PictureY = 45;

} // namespace

void AnalyzerWindow::Paint(DeviceContext& context)
{
    if (Bitmap)
        DrawBitmap(context, PictureX, PictureY, Bitmap);
}

const MessageEntry* FindEntry(std::span<const MessageEntry> table, const Message& message)
{
    for (const MessageEntry& entry : table) {
        switch (entry.kind) {
        case EntryKind::ControlId:
        case EntryKind::Command:
            if (message.message == WM_COMMAND
                && message.from_control == (entry.kind == EntryKind::ControlId)
                && message.id >= entry.first && message.id <= entry.last)
                return &entry;
            break;
        case EntryKind::Destroy:
            if (message.message == WM_DESTROY)
                return &entry;
            break;
        case EntryKind::LeftButtonDown:
            if (message.message == WM_LBUTTONDOWN)
                return &entry;
            break;
        }
    }
    return nullptr;
}

bool AnalyzerWindow::HandleMessage(const Message& message)
{
    const MessageEntry* entry = FindEntry(ClassTable(), message);
    if (!entry)
        entry = FindEntry(Program().SharedCommands(), message);
    if (!entry)
        return false;
    entry->handler(*this, message);
    return true;
}

void AnalyzerWindow::CloseRequested()
{
    // The views have no system menu, but a window manager may still close one: it leaves as
    // through its Exit button, a select-date view's open second-level view first.
    if (!Parent()) {
        CloseWindow();
        return;
    }
    for (QObject* child : children()) {
        if (auto* view = dynamic_cast<AnalyzerWindow*>(child); view && !view->IsClosing())
            LeaveToSelectDate(*view);
    }
    if (Parent()->Parent())
        LeaveToSelectDate(*this);
    else
        LeaveToMainWindow(*this);
}

void AnalyzerWindow::CreateButton(const ButtonSpec& button)
{
    AddButton(button.id, QString::fromLatin1(button.caption), button.x, button.y, button.width,
        button.height);
}

void AnalyzerWindow::CreateButtons(std::span<const ButtonSpec> buttons)
{
    for (const ButtonSpec& button : buttons)
        CreateButton(button);
}

void AnalyzerWindow::SetViewAttributes()
{
    Attr().style = WS_POPUP | WS_VISIBLE | WS_CAPTION;
    Attr().x = 0;
    Attr().y = 0;
    Attr().width = WindowWidth;
    Attr().height = WindowHeight;
}

void AnalyzerWindow::LoadMenuResource(const char* name)
{
    SetMenu(LoadMenu(QString::fromLatin1(name)));
}
