#include "ui/dispatcher.h"

#include "ui/ui.h"

// No handlers yet: the command goes back to the main loop as it came.
int dispatch_command() { return button_command; }
