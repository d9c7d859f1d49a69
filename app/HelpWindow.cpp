// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/HelpWindow.h"

#include "app/WindowLayout.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

// Holds the help text and the window that shows it. The constructor builds a single text box,
// fills it from HelpText and places the window, but leaves it hidden. ShowInFront is the way to
// bring it up, and it may be called again after the window was closed or minimised, because the
// same window and text box are reused.
const char* const HelpText =
    "\n"
    "<<Calculating Absorption-Inhibition Effects>>\n"
    "\n"
    "This is a special program developed to estimate the absorption-inhibition effect for a certain pigment "
    "used in photochemical \n"
    "reactions.\n"
    "\n"
    "The input data must consist of three columns; e.g., wavelength (nm), absobance_0, absorbance_1, where "
    "three numerical \n"
    "values should be separated by tab codes. An example of input data file is supplied in the program "
    "folder.\n"
    "\n"
    "The absorbance_0 data correspond to the initial spectrum of the photolysis solution, which corresponds "
    "to the spectrum\n"
    "of the pigment molecule used to photosensitize the photochemistry of interest.\n"
    "\n"
    "The absorbance_1 data correspond to the spectrum recorded during the photolysis where the absorption "
    "spectrum of the\n"
    "photoproduct overlaps. In other words, the observed spectrum corresponds to the sum of the initial "
    "pigment spectrum and\n"
    "the spectrum of the photoproduct.\n"
    "\n"
    "Such two spectral data should be prepared in a single file as attached.\n"
    "\n"
    "Upon reading the file, all the calculations will be immediately carried out and the results appear in "
    "a Word-Excel like window. \n"
    "\n"
    "If you wish to change the wavelength range and the interval of data points, you can change the "
    "conditions displayed at the \n"
    "bottom of the main program window and then press the 'save_results' button to make the file.\n"
    "\n"
    "If you wish to save all the data displayed in the window, just 'save' the data as a file from the pull "
    "down menu 'File'.\n"
    "\n"
    "In either case, open the saved file using Word-Excel to draw the 'Absorption-Inhibition Effect' "
    "calculated by the program.\n"
    "\n"
    "\n"
    "\n"
    "absinhib\n"
    "a desktop tool for photochemistry\n"
    "Source code: the absinhib repository, distributed with the program\n"
    "\n"
    " \n"
    " \n"
    " \n";

// The text box and the layout get the window as their parent, so Qt deletes them with it and the
// class needs no destructor.
HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(QStringLiteral("Help"));
    setFont(WindowFont());
    UseButtonFaceBackground(*this);
    // Only the main window decides when the program ends.
    setAttribute(Qt::WA_QuitOnClose, false);

    helpText = new QPlainTextEdit(this);
    helpText->setObjectName(QStringLiteral("helpText"));
    helpText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // A word wider than the window is broken inside the word. With the horizontal scroll bar off,
    // its end would otherwise run out of sight.
    helpText->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    helpText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    helpText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // This sets the starting text once. It is not set again on later showings, which would discard
    // what the user typed.
    helpText->setPlainText(QString::fromUtf8(HelpText));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(helpText);

    PlaceWindow(*this, 293, 164, 808, 493);
}

// Clears just the minimised bit, so a window that was maximised before it was minimised comes back
// maximised.
void HelpWindow::ShowInFront() {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    // Raising changes the stacking order alone; the keyboard focus has to be asked for separately
    // with activateWindow.
    raise();
    activateWindow();
}
