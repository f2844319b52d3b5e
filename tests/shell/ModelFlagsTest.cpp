/*
 * Checks how the first letter of a device identity sets the model flags and screen layout, and how
 * those flags, the edition and the language then select a file prefix. Layout hooks append to a
 * call list, so their order and arguments are compared along with the state. Table loops reset the
 * program state for each case, because flags left by one model would change the result of the
 * next. The last test covers the serial number threshold of 4001.
 */
#include "ShellFixture.h"
#include "shell/ModelFlags.h"
#include "shell/ProgramState.h"

class ModelFlagsTest : public ShellTest {
protected:
    // Each hook only logs its name and argument. A bool passed to `arg` prints as 1 or 0, so
    // "201:0" means the layout was called with false.
    void recordLayouts()
    {
        ShellHooks& h = Hooks();
        h.SetLayoutByVersion = [this](const QString& v) { calls << "version:" + v; };
        h.SetLayout101 = [this](bool on) { calls << QString("101:%1").arg(on); };
        h.SetLayout201 = [this](bool on) { calls << QString("201:%1").arg(on); };
        h.SetLayout102 = [this] { calls << "102"; };
        h.SetLayoutFzl101 = [this] { calls << "fzl101"; };
        h.HideMeterOutputFields = [this] { calls << "hideMeter"; };
    }
    QStringList calls;
};

TEST_F(ModelFlagsTest, ModelLetter)
{
    struct Case {
        const char* identity;
        bool result, m101, m201, hf, t, m102;
        const char* modelName;
        QStringList layouts;
    };
    // The letter is case-sensitive and is cut off before the version reaches the layout: "F41a"
    // sends "41a" and sets the 101 and HF flags, while "f47b" sets 201 and HF. A lone "R" still
    // counts and sends an empty version. Lowercase "v", an unknown "X" and an empty identity
    // return false and call no hook.
    const Case cases[] = {
        {"V44s", true, false, false, false, false, false, "", {"version:44s"}},
        {"F41a",
         true,
         true,
         false,
         true,
         false,
         false,
         "СОРН-1.01ВЧ",
         {"version:41a", "101:1", "fzl101", "hideMeter"}},
        {"f47b",
         true,
         false,
         true,
         true,
         false,
         false,
         "СОРН-2.01ВЧ",
         {"version:47b", "fzl101", "201:0", "hideMeter"}},
        {"r45", true, false, true, false, false, false, "", {"version:45", "fzl101", "201:0"}},
        {"T40A", true, false, false, false, true, false, "", {"version:40A", "201:0"}},
        {"W50x", true, false, false, false, false, true, "", {"101:1", "version:50x", "102"}},
        {"R", true, true, false, false, false, false, "", {"version:", "101:1", "fzl101"}},
        {"v44s", false, false, false, false, false, false, "", {}},
        {"X44s", false, false, false, false, false, false, "", {}},
        {"", false, false, false, false, false, false, "", {}},
    };
    recordLayouts();
    for (const auto& c : cases) {
        ResetProgramState();
        calls.clear();
        ClearModelFlags();
        const ProgramState& st = St();
        EXPECT_EQ(ApplyModelLetter(c.identity), c.result) << c.identity;
        EXPECT_EQ(st.Model101, c.m101) << c.identity;
        EXPECT_EQ(st.Model201, c.m201) << c.identity;
        EXPECT_EQ(st.ModelHF, c.hf) << c.identity;
        EXPECT_EQ(st.ModelT, c.t) << c.identity;
        EXPECT_EQ(st.Model102, c.m102) << c.identity;
        EXPECT_EQ(st.ModelName, QString::fromUtf8(c.modelName)) << c.identity;
        EXPECT_EQ(calls, c.layouts) << c.identity;
    }
}

TEST_F(ModelFlagsTest, ClearLeavesTheFlagsItDoesNotName)
{
    ProgramState& st = St();
    // Everything is set to true beforehand, so the check after the clear separates the eleven
    // flags it resets from the four it must leave alone.
    st.ModelTm = st.ModelHF = st.Fw47bFeatures = st.Fw47aFeatures = st.ModelFzl = true;
    st.Model102Mode = st.ModelT = st.ParViewFromRead = st.Model102 = st.Model101 = st.Model201 =
        true;
    st.ModelUnitMode = 2;
    st.OldFirmware = st.ModelR = st.IsNewCor = st.TmModel = true;
    ClearModelFlags();
    EXPECT_FALSE(st.ModelTm || st.ModelHF || st.Fw47bFeatures || st.Fw47aFeatures || st.ModelFzl ||
                 st.Model102Mode || st.ModelT || st.ParViewFromRead || st.Model102 || st.Model101 ||
                 st.Model201);
    EXPECT_EQ(st.ModelUnitMode, 0);
    EXPECT_TRUE(st.OldFirmware && st.ModelR && st.IsNewCor && st.TmModel);
}

TEST_F(ModelFlagsTest, FilePrefix)
{
    struct Flags {
        bool old = false, t = false, m102 = false, m101 = false, m201 = false, hf = false,
             newCor = false;
    };
    struct Case {
        int edition, language;
        const char* modelName;
        Flags f;
        const char* identity;
        const char* prefix;
    };
    const Flags none{};
    // The cases pin the precedence. Edition 4 gives "Nj" even with a 101 model and an "R"
    // identity. Edition 8 gives "Ng" only if the model name is spelled as the language index
    // expects, Cyrillic for 1 and Latin for 3, and otherwise "Ns". An "R" identity beats the HF
    // flag and gives "S", but only together with the 101 flag; with 201 it gives "r". The newCor
    // flag puts "N" in front, so "w" becomes "Nw".
    const Case cases[] = {
        {4, 1, "", {.m101 = true}, "R", "Nj"},
        {9, 1, "", none, "", "Nm"},
        {5, 1, "", none, "", "Nw"},
        {6, 1, "", none, "", "Np"},
        {8, 1, "СОРН-TM", none, "", "Ng"},
        {8, 3, "SORN-TM", none, "", "Ng"},
        {8, 1, "SORN-TM", none, "", "Ns"},
        {8, 1, "СОРН-TM/ДТ", none, "", "Ns"},
        {0, 1, "", none, "", ""},
        {0, 1, "", {.old = true}, "", "o"},
        {0, 1, "", {.old = true, .t = true}, "", "t"},
        {0, 1, "", {.t = true, .m102 = true}, "", "w"},
        {1, 1, "", {.t = true, .m101 = true}, "V41", "R"},
        {2, 1, "", {.m201 = true}, "V41", "r"},
        {0, 1, "", {.m101 = true, .hf = true}, "F41", "F"},
        {0, 1, "", {.m201 = true, .hf = true}, "f41", "f"},
        {0, 1, "", {.m101 = true}, "R41", "S"},
        {0, 1, "", {.m201 = true}, "r41", "s"},
        {0, 1, "", {.m101 = true, .hf = true}, "R41", "S"},
        {0, 1, "", {.m201 = true}, "R41", "r"},
        {0, 1, "", {.m102 = true, .newCor = true}, "", "Nw"},
        {7, 1, "", {.newCor = true}, "", "N"},
    };
    QString identity;
    // The hook captures the variable by reference, so one registration serves the whole loop and
    // sees each new identity.
    Hooks().IdentityText = [&] { return identity; };
    for (const auto& c : cases) {
        ResetProgramState();
        ProgramState& st = St();
        st.Edition = std::uint8_t(c.edition);
        st.LanguageIndex = std::uint8_t(c.language);
        st.ModelName = QString::fromUtf8(c.modelName);
        st.OldFirmware = c.f.old;
        st.ModelT = c.f.t;
        st.Model102 = c.f.m102;
        st.Model101 = c.f.m101;
        st.Model201 = c.f.m201;
        st.ModelHF = c.f.hf;
        st.IsNewCor = c.f.newCor;
        identity = c.identity;
        EXPECT_EQ(DeviceFilePrefix(), c.prefix)
            << c.edition << ' ' << c.identity << " -> " << c.prefix;
    }
}

TEST_F(ModelFlagsTest, PrefixIdentityFallsBackToTheVersion)
{
    // No identity hook is registered here, so the "R" that turns the 101 prefix into "S" can only
    // come from `CorVersion`.
    St().Model101 = true;
    St().CorVersion = "R44s";
    EXPECT_EQ(DeviceFilePrefix(), "S");
}

TEST_F(ModelFlagsTest, SerialFrom4001)
{
    EXPECT_FALSE(SerialAtLeast4001()); // no parameter view yet
    // Blanks are dropped before the conversion, so " 40 01 " counts as 4001. Text with a trailing
    // letter is rejected as a whole instead of being read up to the letter.
    const std::pair<const char*, bool> cases[] = {
        {"4001", true}, {"4000", false}, {" 40 01 ", true}, {"123456", true},
        {"abc", false}, {"", false},     {"4001a", false},  {"-5000", false},
    };
    QString serial;
    Hooks().SerialNumberText = [&] { return serial; };
    for (const auto& [text, atLeast] : cases) {
        serial = text;
        EXPECT_EQ(SerialAtLeast4001(), atLeast) << text;
    }
}
