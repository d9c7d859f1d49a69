// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/HelpWindow.h"

#include "app/WindowLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// The help text, restated once here so that any change to it shows.
const char* const ExpectedHelp =
    "\n"
    "<<Calculating Absorption-Inhibition Effects>>\n"
    "\n"
    "This is a special program developed to estimate the absorption-inhibition effect for a certain pigment "
    "used "
    "in photochemical \n"
    "reactions.\n"
    "\n"
    "The input data must consist of three columns; e.g., wavelength (nm), absobance_0, absorbance_1, where "
    "three "
    "numerical \n"
    "values should be separated by tab codes. An example of input data file is supplied in the program "
    "folder.\n"
    "\n"
    "The absorbance_0 data correspond to the initial spectrum of the photolysis solution, which corresponds "
    "to the "
    "spectrum\n"
    "of the pigment molecule used to photosensitize the photochemistry of interest.\n"
    "\n"
    "The absorbance_1 data correspond to the spectrum recorded during the photolysis where the absorption "
    "spectrum of the\n"
    "photoproduct overlaps. In other words, the observed spectrum corresponds to the sum of the initial "
    "pigment "
    "spectrum and\n"
    "the spectrum of the photoproduct.\n"
    "\n"
    "Such two spectral data should be prepared in a single file as attached.\n"
    "\n"
    "Upon reading the file, all the calculations will be immediately carried out and the results appear in a "
    "Word-Excel like window. \n"
    "\n"
    "If you wish to change the wavelength range and the interval of data points, you can change the "
    "conditions "
    "displayed at the \n"
    "bottom of the main program window and then press the 'save_results' button to make the file.\n"
    "\n"
    "If you wish to save all the data displayed in the window, just 'save' the data as a file from the pull "
    "down "
    "menu 'File'.\n"
    "\n"
    "In either case, open the saved file using Word-Excel to draw the 'Absorption-Inhibition Effect' "
    "calculated by "
    "the program.\n"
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

// The window's text box.
QPlainTextEdit& TextBox(HelpWindow& window) {
    // findChild searches the whole widget tree below the window and matches both name and type, so
    // a renamed box or one of another class gives null here.
    auto* box = window.findChild<QPlainTextEdit*>(QStringLiteral("helpText"));
    if (box == nullptr) {
        // Google Test's ASSERT macros need a function returning void. This one returns a
        // reference, so it throws, and the running test fails with this message.
        throw std::runtime_error("no text box named helpText");
    }
    return *box;
}

// Everything up to show() is checked on a window that was only constructed; the box's place in it
// is checked once the window is on screen.
TEST(HelpWindow, StartsHiddenWithTheHelpTextInAnEditableWrappingBox) {
    HelpWindow window;
    QPlainTextEdit& text = TextBox(window);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.windowTitle().toStdString(), "Help");
    // toPlainText joins the blocks with "\n", so the comparison is exact down to the blank lines
    // and the spaces before breaks.
    EXPECT_EQ(text.toPlainText().toStdString(), ExpectedHelp);
    EXPECT_EQ(text.document()->blockCount(), 37); // 36 lines and the empty text after the last break
    EXPECT_FALSE(text.isReadOnly());
    EXPECT_EQ(text.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(text.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // pixelSize() is -1 for a font set in points, so the size has to be set in pixels.
    EXPECT_EQ(text.font().pixelSize(), Scaled(15));
    // size() leaves out the window frame, hence the conversion from outer measures.
    EXPECT_EQ(window.size(), ClientSizeForOuter(808, 493));
    // Without this attribute an open help window does not keep the application running once its
    // other windows are closed.
    EXPECT_FALSE(window.testAttribute(Qt::WA_QuitOnClose));

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // geometry() is relative to the parent and rect() starts at 0,0, so equality means the box
    // fills the window with no margin.
    EXPECT_EQ(text.geometry(), window.rect());
}

// Display lines of the text box, summed over its blocks.
int DisplayLines(const QPlainTextEdit& box) {
    int lines = 0;
    for (QTextBlock block = box.document()->begin(); block.isValid(); block = block.next()) {
        // A block is one paragraph and its layout holds one line per wrapped row: a paragraph
        // wrapped into three rows adds 3, an unwrapped one adds 1.
        lines += block.layout()->lineCount();
    }
    return lines;
}

TEST(HelpWindow, RewrapsWithTheWindowWidth) {
    HelpWindow window;
    QPlainTextEdit& text = TextBox(window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    window.resize(3000, 500);
    // Pending events are handled first, so that the lines counted are those of the new width.
    QApplication::processEvents();
    // One line for each of the 37 blocks: at this width nothing wraps.
    EXPECT_EQ(DisplayLines(text), 37);

    window.resize(300, 500);
    QApplication::processEvents();
    // More than 50 lines from the same 37 blocks means at least 14 come from wrapping.
    EXPECT_GT(DisplayLines(text), 50);
}

TEST(HelpWindow, ShowingAgainKeepsOneWindowWithWhatWasTyped) {
    HelpWindow window;
    QPlainTextEdit& text = TextBox(window);
    window.ShowInFront();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The typed text must land ahead of the help text, as the final comparison expects.
    text.moveCursor(QTextCursor::Start);
    QTest::keyClicks(&text, "typed");
    window.ShowInFront();
    EXPECT_TRUE(window.isVisible());

    // Closing must only hide the window: the text box reference is used again below.
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
    window.ShowInFront();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(text.toPlainText().toStdString(), std::string("typed") + ExpectedHelp);

    int helpWindows = 0;
    // The list includes hidden top-level widgets, so a second help window would be counted even if
    // it were not showing.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        helpWindows += qobject_cast<HelpWindow*>(widget) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(helpWindows, 1);
}

} // namespace
