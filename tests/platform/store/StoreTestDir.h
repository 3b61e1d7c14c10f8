#pragma once
// A scratch directory per test, removed with everything in it (permissions restored first).
#include <fstream>
#include <iterator>
#include <string>

#include "tests/ScratchDir.h"

class StoreTestDir : public ScratchDir {
public:
    StoreTestDir() : ScratchDir("store") {}
};

inline std::string ReadBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
