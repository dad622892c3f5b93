#pragma once

#include "platform/host/MachineRoot.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/stat.h>

// A fresh, empty machine folder for each test, set as the machine root and removed afterwards.
class TempMachine : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "vqhost.XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        Root = pattern;
        vq::host::SetMachineRoot(Root);
    }

    void TearDown() override {
        vq::host::SetMachineRoot("");
        std::filesystem::remove_all(Root);
    }

    // The host path of a machine path.
    static std::string Native(const std::string& path) { return vq::host::NativePath(path); }

    std::string MachineFile(const std::string& name) const { return Root + "/" + name; }

    // Writes a file at a machine or host path, creating its folders.
    static void WriteFile(const std::string& path, const std::string& content) {
        const std::filesystem::path native = Native(path);
        std::filesystem::create_directories(native.parent_path());
        std::ofstream(native, std::ios::binary) << content;
    }

    static std::string ReadFile(const std::string& path) {
        std::ifstream input(Native(path), std::ios::binary);
        return {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
    }

    static void MakeReadOnly(const std::string& path) {
        ASSERT_EQ(::chmod(Native(path).c_str(), 0444), 0);
    }

    std::string Root;
};
