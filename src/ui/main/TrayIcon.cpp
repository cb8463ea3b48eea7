#include "ui/main/TrayIcon.h"

#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>

#include "text/Catalogue.h"

namespace {
// An empty catalogue entry would leave a blank menu row, hence the fallback.
QString TextOr(const char* id, const char* fallback) {
    const std::string& text = Tc(id);
    return QString::fromStdString(text.empty() ? fallback : text);
}
}  // namespace

TrayIcon::TrayIcon(const QIcon& icon, const std::string& title, QObject* parent)
    : QObject(parent), m_menu(std::make_unique<QMenu>()), m_title(title) {
    m_config = m_menu->addAction(QString());
    m_options = m_menu->addAction(QString());
    m_menu->addSeparator();
    m_exit = m_menu->addAction(QString());
    ReloadTexts();
    connect(m_config, &QAction::triggered, this, &TrayIcon::configRequested);
    connect(m_options, &QAction::triggered, this, &TrayIcon::optionsRequested);
    connect(m_exit, &QAction::triggered, this, &TrayIcon::exitRequested);

    m_tray = std::make_unique<QSystemTrayIcon>(icon);
    m_tray->setToolTip(QString::fromStdString(title));
    m_tray->setContextMenu(m_menu.get());
    connect(m_tray.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger) emit configRequested();
                // Not every notification area opens the context menu itself (an embedded icon
                // under fluxbox only reports the right click): the menu is opened here.
                if (reason == QSystemTrayIcon::Context) PopUpMenu(QCursor::pos());
            });
}

TrayIcon::~TrayIcon() {
    if (m_tray) m_tray->hide();
}

void TrayIcon::Show(bool windowHidden) {
    m_tray->show();
    // A balloon only when it tells something: that the window starts hidden and where it is.
    const std::string& text = Tc("tc_tray_hidden");
    if (windowHidden && !text.empty() && QSystemTrayIcon::supportsMessages())
        m_tray->showMessage(QString::fromStdString(m_title), QString::fromStdString(text),
                            QSystemTrayIcon::Information, kBalloonMs);
    m_balloonShown = windowHidden && !text.empty();
}

void TrayIcon::PopUpMenu(const QPoint& at) {
    if (m_menu->isVisible()) return;
    m_menu->popup(at);
    m_menu->activateWindow();
}

void TrayIcon::ReloadTexts() {
    m_config->setText(TextOr("tc_config", "Config"));
    // The driver options are named by what they choose first.
    m_options->setText(QString::fromStdString(Tc("tc_msg27") + " / " + Tc("tc_msg28")));
    m_exit->setText(TextOr("tc_exit", "Exit"));
}
