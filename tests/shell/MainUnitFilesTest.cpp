/*
 * Checks how small text files in the program folder set three pieces of program state: the number
 * of volume decimals, the energy unit and the device type flag. Each table case writes or deletes
 * one file, calls the loader and compares the result, and the last two loaders are paired with a
 * save whose exact bytes are checked. The final test blocks the target folder and expects the
 * saves to fail silently.
 */
#include "ShellFixture.h"
#include "shell/MainUnitFiles.h"
#include "shell/ProgramState.h"

class MainUnitFilesTest : public ShellTest {
protected:
    void put(const char* rel, const char* bytes)
    {
        // The old file goes first, so a null `bytes` leaves the file missing, which the cases keep
        // apart from an empty one.
        QFile::remove(folder.path(rel));
        if (bytes)
            folder.write(rel, bytes);
    }
};

TEST_F(MainUnitFilesTest, VolumeDecimals)
{
    struct Case {
        int edition;
        const char* file;
        int decimals;
    };
    // The number is clamped to 0..5, then editions 5 and 8 add one: "9" in edition 5 gives 5 + 1 =
    // 6. A missing file gives a plain 2 in those editions too, while a blank one gives 3.
    const Case cases[] = {
        {0, nullptr, 2},
        {8, nullptr, 2},
        {5, nullptr, 2},
        {0, "3\r\n", 3},
        {0, "\r\n  \r\n4\r\n1\r\n", 4},
        {0, " 1 \r\n", 1},
        {0, "abc\r\n5\r\n", 0},
        {0, "", 2},
        {0, " \r\n", 2},
        {0, "9\r\n", 5},
        {0, "300\r\n", 5},
        {0, "-1\r\n", 0},
        {8, "3\r\n", 4},
        {5, "9\r\n", 6},
        {8, "\r\n", 3},
        {5, "-2\r\n", 1},
        {2, "3\r\n", 3},
    };
    for (const auto& c : cases) {
        St().Edition = std::uint8_t(c.edition);
        put(QdelFile, c.file);
        EXPECT_EQ(LoadQdelDecimals(), c.decimals)
            << c.edition << ' ' << (c.file ? c.file : "(missing)");
    }
}

TEST_F(MainUnitFilesTest, EnergyUnit)
{
    struct Case {
        const char* file;
        int unit;
    };
    const Case cases[] = {
        {nullptr, 1}, {"2\r\n", 2}, {"2\r\n9\r\n3\r\nx\r\n", 3}, {"0\r\n", 1}, {" 3 \r\n4\r\n", 3},
    };
    for (const auto& c : cases) {
        put(EnergyUnitFile, c.file);
        // Starting from 2 shows that the loader itself falls back to 1 for a missing file or "0".
        St().EnergyUnit = 2;
        LoadEnergyUnit();
        EXPECT_EQ(St().EnergyUnit, c.unit) << (c.file ? c.file : "(missing)");
    }
    St().EnergyUnit = 3;
    SaveEnergyUnit();
    EXPECT_EQ(folder.read(EnergyUnitFile), "3\r\n");
}

TEST_F(MainUnitFilesTest, DeviceTypeColumns)
{
    struct Case {
        const char* file;
        bool on;
    };
    const Case cases[] = {
        {nullptr, false}, {"0\r\n 1 \r\n", true}, {"11\r\n", false}, {"1", true}, {"", false}};
    for (const auto& c : cases) {
        put(TypeBDFile, c.file);
        // The flag starts as the opposite of the expected value, so a loader that writes nothing
        // fails.
        St().DbTypeC = !c.on;
        LoadTypeBDFlag();
        EXPECT_EQ(St().DbTypeC, c.on) << (c.file ? c.file : "(missing)");
    }
    St().DbTypeC = true;
    SaveTypeBDFlag();
    EXPECT_EQ(folder.read(TypeBDFile), "1\r\n");
    St().DbTypeC = false;
    SaveTypeBDFlag();
    EXPECT_EQ(folder.read(TypeBDFile), "0\r\n");
}

TEST_F(MainUnitFilesTest, UnwritableFolderWritesNothing)
{
    // A plain file named Work takes the place of the folder, so nothing can be created under it.
    folder.write("Work", "a file");
    SaveEnergyUnit();
    SaveTypeBDFlag();
    EXPECT_EQ(folder.read("Work"), "a file");
    EXPECT_TRUE(msgs.boxes.empty());
}
