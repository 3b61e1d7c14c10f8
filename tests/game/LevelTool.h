#pragma once
// Asks tools/make-levels, the designer's own program, a question: runs a Python program with the tool loaded
// as `ml` and gives back its standard output.
#include <unistd.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

inline std::string SourceDir() {
    std::string data = REBOUND_DATA_DIR;
    return data.substr(0, data.find_last_of('/'));
}

inline std::string AskTheTool(const std::string& program) {
    // One file a process: the suite runs the tests of a file side by side.
    const std::string path = ::testing::TempDir() + "/ask-make-levels-" + std::to_string(getpid()) + ".py";
    if (std::FILE* f = std::fopen(path.c_str(), "w")) {
        std::fprintf(f,
                     "import importlib.machinery, sys, types\n"
                     "loader = importlib.machinery.SourceFileLoader('ml', '%s/tools/make-levels')\n"
                     "ml = types.ModuleType('ml')\n"
                     "ml.__file__ = loader.path\n"
                     "loader.exec_module(ml)\n%s",
                     SourceDir().c_str(), program.c_str());
        std::fclose(f);
    }
    std::string out;
    if (std::FILE* p = popen(("python3 " + path).c_str(), "r")) {
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        pclose(p);
    }
    std::remove(path.c_str());
    return out;
}
