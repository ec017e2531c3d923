#pragma once
// Sounds from recipes (tones, plucked strings, noise, envelopes, filters), spoken praise through
// espeak-ng, and WAV or MP3 output (MP3 through lame).
#include "Util.h"

#include <vector>

namespace assetgen {

struct Audio {
    int rate = 44100;
    std::vector<float> samples;  // mono, -1..1
    int bitrate = 96;             // kbit/s when encoded as MP3
};

// `text` is an expanded recipe (assets/README.md lists its lines); `where` names it in messages.
Audio synthesize(const std::string& text, const std::string& where);

std::string wavBytes(const Audio& audio);
Audio readWav(const std::string& bytes, const std::string& where);

// The external programs, found once. An empty path means "not installed".
struct Tools {
    std::string lame;
    std::string espeak;
};

// Writes `audio` to `path`: a .wav as WAV; a .mp3 through lame, or as WAV data when lame is missing
// (the sound back end reads the data, not the name). A .m4a, a name the game asks for but whose own
// format the back end does not decode, is written as a .mp3 is. `scratch` is a private folder for
// temporary files.
void saveSound(const Audio& audio, const fs::path& path, const Tools& tools, const fs::path& scratch);

// Speaks `text` with espeak-ng. `voice`, `speed` and `pitch` are espeak-ng's -v, -s and -p values.
Audio speak(const std::string& text, const Params& params, const Tools& tools, const fs::path& scratch);

}  // namespace assetgen
