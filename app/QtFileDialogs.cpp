// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/QtFileDialogs.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

#include <functional>

namespace {

// Qt's dialog that keeps itself open on a name the command refuses, telling why over itself.
class CheckingFileDialog : public QFileDialog {
  public:
    CheckingFileDialog(QWidget* parent, const std::function<std::string(const std::string&)>& check)
        : QFileDialog(parent), check(check) {}

    void accept() override {
        const QStringList files = selectedFiles();
        if (check && !files.isEmpty()) {
            const std::string refusal = check(QFile::encodeName(files.front()).toStdString());
            if (!refusal.empty()) {
                QMessageBox::warning(this, windowTitle(), QString::fromUtf8(refusal.c_str()));
                return;
            }
        }
        QFileDialog::accept();
    }

  private:
    const std::function<std::string(const std::string&)>& check;
};

bool RunFileDialog(QFileDialog::AcceptMode mode, const FileDialog& owner, const std::string& proposed,
                   std::string& chosen) {
    CheckingFileDialog dialog(QApplication::activeWindow(), owner.Check);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!owner.InitialDir.empty()) {
        dialog.setDirectory(QFile::decodeName(QByteArray::fromStdString(owner.InitialDir)));
    }
    if (!proposed.empty()) {
        dialog.selectFile(QFile::decodeName(QByteArray::fromStdString(proposed)));
    }
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) {
        return false;
    }
    chosen = QFile::encodeName(files.front()).toStdString();
    return true;
}

} // namespace

bool QtOpenDialog::Choose(const std::string& proposed, std::string& chosen) {
    return RunFileDialog(QFileDialog::AcceptOpen, *this, proposed, chosen);
}

bool QtSaveDialog::Choose(const std::string& proposed, std::string& chosen) {
    return RunFileDialog(QFileDialog::AcceptSave, *this, proposed, chosen);
}
