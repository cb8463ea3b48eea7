#pragma once
// The tray icon of the main window: the window's icon with the title as tooltip (and a balloon
// when the window starts hidden); a left click asks for the window, the right-button menu
// offers the window, the driver options and exit.
#include <QIcon>
#include <QObject>
#include <memory>
#include <string>

class QMenu;
class QSystemTrayIcon;
class QAction;
class QPoint;

class TrayIcon : public QObject {
    Q_OBJECT
public:
    static constexpr int kBalloonMs = 5000;

    TrayIcon(const QIcon& icon, const std::string& title, QObject* parent = nullptr);
    ~TrayIcon() override;

    // Shows the icon; with the window hidden, a balloon tells where the program is.
    void Show(bool windowHidden);
    // Whether Show asked for the balloon.
    bool BalloonShown() const { return m_balloonShown; }
    // Opens the menu at the point (screen coordinates) unless it is open.
    void PopUpMenu(const QPoint& at);
    // Reloads the menu texts (language change).
    void ReloadTexts();
    QMenu* Menu() const { return m_menu.get(); }
    QSystemTrayIcon* Icon() const { return m_tray.get(); }
    QAction* ConfigAction() const { return m_config; }
    QAction* OptionsAction() const { return m_options; }
    QAction* ExitAction() const { return m_exit; }

signals:
    void configRequested();  // command 0x6000
    void optionsRequested();
    void exitRequested();  // command 0x6001

private:
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_tray;
    QAction* m_config = nullptr;
    QAction* m_options = nullptr;
    QAction* m_exit = nullptr;
    std::string m_title;
    bool m_balloonShown = false;
};
