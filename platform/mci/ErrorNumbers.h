#pragma once

// The player's error numbers, as its host reads them from status(); and the
// ways the sound path under it fails, which reach the player as CannotPlay
// with their words.
namespace platform::mci::errc {
inline constexpr int FileNotFound = 1;
inline constexpr int UnknownDevice = 2;
inline constexpr int NotOpen = 3;
inline constexpr int UnsupportedCommand = 4;
inline constexpr int CannotPlay = 5;
inline constexpr int FileUnreadable = 6;    // the decoder cannot read the sound file
inline constexpr int NoSoundServer = 7;     // no sound server, or no library to reach one
inline constexpr int UnsupportedFormat = 8; // the server cannot play the file's rate or channels
inline constexpr int SoundServerLost = 9;   // the server stopped taking the sound
} // namespace platform::mci::errc
