// Export and import through the program's own file dialogs, driven like a user would: the
// dialog's filter, typing a name, the question before a file is replaced, cancelling.
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "WindowFixture.h"
#include "profile/ProfileFiles.h"

namespace {

// Scripted messages, but the program's file dialogs.
class RealFileDialogs : public test::ScriptedDialogs {
public:
    std::optional<std::string> SaveFileName(QWidget* owner, FileKind kind,
                                            const std::string& suggested) override {
        return ProgramDialogs().SaveFileName(owner, kind, suggested);
    }
    std::optional<std::string> OpenFileName(QWidget* owner, FileKind kind) override {
        return ProgramDialogs().OpenFileName(owner, kind);
    }
};

// Runs `act` on the first modal widget of type T that opens (once), from the event loop.
template <class T>
void WhenModal(std::function<void(T&)> act) {
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* widget = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(*widget);
        }
    });
    timer->start();
}

void TypeAndAccept(QFileDialog& dialog, const std::string& path) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(edit, nullptr);
    // Without the completion list, which pops up as the folder loads and takes the next click.
    edit->setCompleter(nullptr);
    edit->clear();
    QTest::keyClicks(edit, QString::fromStdString(path));
    auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
    ASSERT_NE(buttons, nullptr);
    const auto role = dialog.acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save
                                                                     : QDialogButtonBox::Open;
    QPushButton* accept = buttons->button(role);
    ASSERT_NE(accept, nullptr);
    QTest::mouseClick(accept, Qt::LeftButton);
}

class FileDialogs : public test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        PlugMouse();
        ASSERT_TRUE(StartWindow(&m_real));
        m_folder = std::string(m_user.path()) + "exports/";
        std::filesystem::create_directories(m_folder);
    }

    RealFileDialogs m_real;
    std::string m_folder;
};

TEST_F(FileDialogs, ExportAsksBeforeReplacingAndImportReadsItBack) {
    const std::string path = m_folder + "Mine.bkm";
    QStringList filters;
    QString suggested;
    WhenModal<QFileDialog>([&](QFileDialog& dialog) {
        filters = dialog.nameFilters();
        suggested = dialog.selectedFiles().value(0);
        TypeAndAccept(dialog, m_folder + "Mine");  // the extension is added
    });
    Dlg().OnProfileMenuChoice(3, 2);
    EXPECT_EQ(filters, QStringList{"bkm(*.bkm)"});
    const std::string name = Dlg().Store().Current()->Name().substr(0, 15) + ".bkm";
    EXPECT_TRUE(suggested.endsWith(QString::fromStdString("/" + name))) << suggested.toStdString();
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(std::filesystem::file_size(path), kBkmSize);

    // The same name again: the dialog asks; "No" keeps the file, "Yes" replaces it.
    Dlg().Store().Current()->SetName("Changed");
    const auto before = std::filesystem::last_write_time(path);
    int asked = 0;
    WhenModal<QFileDialog>([&](QFileDialog& dialog) {
        WhenModal<QMessageBox>([&](QMessageBox& box) {
            ++asked;
            box.button(QMessageBox::No)->click();
            // Once the question is gone, the same name again.
            QTimer::singleShot(50, [&] {
                WhenModal<QMessageBox>([&](QMessageBox& again) {
                    ++asked;
                    again.button(QMessageBox::Yes)->click();
                });
                TypeAndAccept(dialog, path);
            });
        });
        TypeAndAccept(dialog, path);
    });
    Dlg().OnProfileMenuChoice(3, 2);
    EXPECT_EQ(asked, 2);
    EXPECT_NE(std::filesystem::last_write_time(path), before);

    const size_t count = Dlg().Store().Count();
    WhenModal<QFileDialog>([&](QFileDialog& dialog) {
        filters = dialog.nameFilters();
        EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
        TypeAndAccept(dialog, path);
    });
    Dlg().OnProfileMenuChoice(4, 2);
    EXPECT_EQ(filters, QStringList{"bkm(*.bkm)"});
    ASSERT_EQ(Dlg().Store().Count(), count + 1);
    EXPECT_EQ(Dlg().Store().Current()->Name(), "Mine");  // named after its file
}

TEST_F(FileDialogs, KeyConfigurationUsesItsOwnFilterAndCancelChangesNothing) {
    gVar.nMsFw = 19;
    QStringList filters;
    WhenModal<QFileDialog>([&](QFileDialog& dialog) {
        filters = dialog.nameFilters();
        dialog.reject();
    });
    Dlg().OnProfileMenuChoice(5, 2);
    EXPECT_EQ(filters, QStringList{"kyg(*.kyg)"});
    EXPECT_TRUE(std::filesystem::is_empty(m_folder));

    const size_t count = Dlg().Store().Count();
    WhenModal<QFileDialog>([&](QFileDialog& dialog) { dialog.reject(); });
    Dlg().OnProfileMenuChoice(4, 2);
    EXPECT_EQ(Dlg().Store().Count(), count);
    EXPECT_TRUE(m_real.messages.empty());
}

}  // namespace
