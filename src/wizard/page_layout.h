// Layout of the wizard's pages at any scaling: the texts of the pages are measured in the page's
// font at run time, broken only at phrase boundaries, and their controls sized to hold them,
// keeping the layout the templates give.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace wizard {

// The lines a control's text takes, broken at phrase boundaries to `width` pixels in the
// control's font.
std::vector<std::string> PhraseLines(HWND control, int width);
// The height of one line of text in the control's font.
int LineHeight(HWND control);

// Draws the texts of these static controls broken at phrase boundaries (the system breaks
// Japanese between any two characters) and lets each grow down to hold its text, within the page.
void WrapAtPhrases(HWND page, std::initializer_list<int> ids);
// The width a choice button's text has beside its round box.
int ChoiceTextWidth(HWND button);
// Choice buttons in the frame around them: each as wide as the frame allows, its text broken at
// phrase boundaries to that width, as tall as its lines, and the buttons spread evenly down the
// frame.
void FitChoices(HWND page, std::initializer_list<int> ids);
// Places the controls one below another from the first one's top, `gap` pixels apart; a static
// that wraps at phrases takes the height of its text.
void StackDown(HWND page, std::initializer_list<int> ids, int gap);
// An edit that shows a path shows its end, where the file name is.
void ShowPathEnd(HWND edit);

// Everything above that the page's controls ask for.
void FitPage(HWND page);

}  // namespace wizard
