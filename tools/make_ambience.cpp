// make_ambience: synthesises the jungle ambience the program loops from start-up and encodes
// it with LAME into sounds/jungleNoise.mp3 (usage: make_ambience <output.mp3>). The same bytes
// on every run: every layer comes from a fixed seed (Ambience.cpp).
#include "Ambience.h"
#include "LoopMp3.h"

#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: make_ambience <output.mp3>\n");
        return 2;
    }
    std::vector<unsigned char> mp3;
    if (!tovrin_tools::encodeMp3(tovrin_tools::synthesiseAmbience(), mp3)) {
        fprintf(stderr, "make_ambience: LAME could not encode the ambience\n");
        return 1;
    }
    FILE* file = fopen(argv[1], "wb");
    if (file == nullptr || fwrite(mp3.data(), 1, mp3.size(), file) != mp3.size() || fclose(file) != 0) {
        fprintf(stderr, "make_ambience: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
