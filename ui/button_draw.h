// Pieces of button drawing shared by the button and the folder-row code.
#pragma once

#include "ui/buttons.h"

// A setting as it selects a picture: a stored value outside 0..max shows as 0.
int shown_setting(int value, int max);
// The button acts on a folder row that exists and is the one selected for editing.
bool on_selected_row(const Button& b);
// The folder row of a row button, or -1 when its row lies outside the folder table.
int table_row(const Button& b);
// The picture drawn centred on the button, chosen by command and state; -1 none.
int button_picture(const Button& b);
// Centred on the button at its press scale; nothing on a frame that is not drawn.
void draw_centred(const Button& b, int picture);
// What the folder-row buttons draw besides their centred picture.
void draw_row_extras(Button& b);
