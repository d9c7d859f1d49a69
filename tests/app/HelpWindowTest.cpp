#include "app/Unit2.h"

#include "app/AppFont.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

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

TEST(HelpWindow, StartsHiddenWithTheHelpTextInAnEditableWrappingBox) {
    TForm2 form;
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.windowTitle().toStdString(), "Help");
    EXPECT_EQ(form.Memo1->toPlainText().toStdString(), ExpectedHelp);
    EXPECT_EQ(form.Memo1->document()->blockCount(), 37); // 36 lines and the empty text after the last break
    EXPECT_FALSE(form.Memo1->isReadOnly());
    EXPECT_EQ(form.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(form.Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(form.Memo1->font().pixelSize(), Scaled(15));
    EXPECT_EQ(form.size(), ClientSizeForOuter(808, 493));
    EXPECT_FALSE(form.testAttribute(Qt::WA_QuitOnClose));

    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.Memo1->geometry(), form.rect());
}

// Display lines of the text box, summed over its blocks.
int DisplayLines(const QPlainTextEdit& memo) {
    int lines = 0;
    for (QTextBlock block = memo.document()->begin(); block.isValid(); block = block.next()) {
        lines += block.layout()->lineCount();
    }
    return lines;
}

TEST(HelpWindow, RewrapsWithTheWindowWidth) {
    TForm2 form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    form.resize(3000, 500);
    QApplication::processEvents();
    EXPECT_EQ(DisplayLines(*form.Memo1), 37);

    form.resize(300, 500);
    QApplication::processEvents();
    EXPECT_GT(DisplayLines(*form.Memo1), 50);
}

TEST(HelpWindow, ShowingAgainKeepsOneWindowWithWhatWasTyped) {
    TForm2 form;
    form.ShowInFront();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.Memo1->moveCursor(QTextCursor::Start);
    QTest::keyClicks(form.Memo1, "typed");
    form.ShowInFront();
    EXPECT_TRUE(form.isVisible());

    EXPECT_TRUE(form.close());
    EXPECT_FALSE(form.isVisible());
    form.ShowInFront();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.Memo1->toPlainText().toStdString(), std::string("typed") + ExpectedHelp);

    int helpWindows = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        helpWindows += qobject_cast<TForm2*>(widget) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(helpWindows, 1);
}

} // namespace
