// Movies and sounds: filled in with the FFmpeg kit.
