// The dispatcher: the last step of ui_update. It carries out the frame's command
// (button_command) under the cooldown, busy and load rules and returns what the
// main loop sees.
#pragma once

int dispatch_command();
// What a handler does first: refuses further commands for ms (500: until the left
// button is released).
void set_command_cooldown(int ms);
