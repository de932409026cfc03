// Window, input and graphics: filled in with the SDL kit.
