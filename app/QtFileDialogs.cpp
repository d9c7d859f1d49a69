// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/QtFileDialogs.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>

namespace {

bool RunFileDialog(QFileDialog::AcceptMode mode, const std::string& initialDir, const std::string& proposed,
                   std::string& chosen) {
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!initialDir.empty()) {
        dialog.setDirectory(QFile::decodeName(QByteArray::fromStdString(initialDir)));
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
    return RunFileDialog(QFileDialog::AcceptOpen, InitialDir, proposed, chosen);
}

bool QtSaveDialog::Choose(const std::string& proposed, std::string& chosen) {
    return RunFileDialog(QFileDialog::AcceptSave, InitialDir, proposed, chosen);
}
