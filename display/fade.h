// Fade-to-black channels. (Placeholder until the fades land.)
#pragma once

int fade_overlay(int value, int immediate, int channel);
