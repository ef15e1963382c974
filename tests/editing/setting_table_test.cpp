// Each option's factory value, dialog default and range are written once, in kSettingTable: the
// Settings record, the configuration file, and the dialogs' records, "Defaults" buttons and
// checks must all agree with it, so a value written anywhere else shows up here.

#include "document/setting_table.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "analysis/pitch_track.h"
#include "analysis/spectrogram.h"
#include "document/configuration_file.h"
#include "document/larkspur_doc.h"
#include "editing/analysis_options.h"

namespace larkspur {
namespace {

// The configuration file's little-endian integers and doubles, read independently of the code
// under test.
double StoredAt(const ConfigurationImage& image, const SettingDescription& d) {
    // The bytes are put together by shifting, so the result does not depend on the byte order of
    // the machine: byte i lands in bits 8*i and up. The stored bytes 2C 01 00 00 give 0x12C, that
    // is 300.
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < d.StoredSize(); ++i)
        bits |= static_cast<std::uint64_t>(image.at(d.offset + i)) << (8 * i);
    // A double needs all eight bytes, and its bit pattern is taken over unchanged. An integer is
    // first cut to 32 unsigned bits and then read as signed, so that FF FF FF FF becomes -1 and
    // not 4294967295.
    if (d.storedAs == StoredAs::Double) return std::bit_cast<double>(bits);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
}

// Looks a setting up by its key. An unknown key, such as a misspelt one in a field map, marks the
// test as failed but does not stop it; the first row is returned only so that the caller has a
// valid reference to go on with.
const SettingDescription& Row(std::string_view key) {
    for (const SettingDescription& d : kSettingTable)
        if (d.key == key) return d;
    ADD_FAILURE() << "no setting " << key;
    return kSettingTable.front();
}

// Each dialog field with the setting it shows.
template <typename Values>
using FieldMap = std::map<std::string, std::function<double(const Values&)>>;

// Maps setting keys to readers of the dialog record. Each reader returns double, which lets flags,
// whole numbers and reals be compared with the table in one way: true reads as 1 and false as 0. A
// key must be spelt exactly as in kSettingTable, since Row searches by it.
const FieldMap<FftLpcOptionsValues>& FftLpcFields() {
    using V = FftLpcOptionsValues;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for the callers that hold it.
    static const FieldMap<V> fields = {
        {"fftWindowIndex", [](const V& v) { return v.windowIndex; }},
        {"fftWindowPoints", [](const V& v) { return v.windowPoints; }},
        {"fftAppliedWindowMs", [](const V& v) { return v.appliedWindowMs; }},
        {"fftFrequencyRange", [](const V& v) { return v.frequencyRange; }},
        {"fftStepMs", [](const V& v) { return v.stepMs; }},
        {"lpcOrder", [](const V& v) { return v.lpcOrder; }},
        {"fftDrawLpc", [](const V& v) { return v.drawLpc; }},
        {"fftAbsoluteScale", [](const V& v) { return v.absoluteScale; }},
        {"fftAbsoluteDb", [](const V& v) { return v.absoluteDb; }},
        {"fftSizeInInches", [](const V& v) { return v.sizeInInches; }},
        {"fftPrintWidth", [](const V& v) { return v.printWidth; }},
        {"fftPrintHeight", [](const V& v) { return v.printHeight; }},
        {"fftColour", [](const V& v) { return v.colour; }},
        {"fftFrequencyGrid", [](const V& v) { return v.frequencyGrid; }},
        {"fftFrequencyGridHz", [](const V& v) { return v.frequencyGridHz; }},
        {"fftPowerGrid", [](const V& v) { return v.powerGrid; }},
        {"fftPowerGridDb", [](const V& v) { return v.powerGridDb; }},
    };
    // The map is shared by the tests and returned as const. A test that wants to leave a field out
    // has to copy it first.
    return fields;
}

// The spectrogram counterpart of FftLpcFields. A new dialog field needs an entry here as well,
// because the comparisons walk through this map and not through the setting table.
const FieldMap<SpectrogramOptionsValues>& SpectrogramFields() {
    using V = SpectrogramOptionsValues;
    static const FieldMap<V> fields = {
        {"spectrogramWindowIndex", [](const V& v) { return v.windowIndex; }},
        {"spectrogramWindowPoints", [](const V& v) { return v.windowPoints; }},
        {"spectrogramFrequencyRange", [](const V& v) { return v.frequencyRange; }},
        {"spectrogramDynamicRangeDb", [](const V& v) { return v.dynamicRangeDb; }},
        {"spectrogramPreEmphasis", [](const V& v) { return v.preEmphasis; }},
        {"spectrogramShowFormants", [](const V& v) { return v.showFormants; }},
        {"formantTrackingLpcOrder", [](const V& v) { return v.formantLpcOrder; }},
        {"spectrogramFrequencyGrid", [](const V& v) { return v.frequencyGrid; }},
        {"spectrogramFrequencyGridHz", [](const V& v) { return v.frequencyGridHz; }},
        {"spectrogramTimeGrid", [](const V& v) { return v.timeGrid; }},
        {"spectrogramTimeGridMs", [](const V& v) { return v.timeGridMs; }},
        {"spectrogramSizeInInches", [](const V& v) { return v.sizeInInches; }},
        {"spectrogramPrintWidth", [](const V& v) { return v.printWidth; }},
        {"spectrogramPrintHeight", [](const V& v) { return v.printHeight; }},
    };
    return fields;
}

// The dialog shows whole numbers of the pitch doubles.
const FieldMap<PitchOptionsValues>& PitchFields() {
    using V = PitchOptionsValues;
    // The last entry differs from the others: the record holds a method where the setting holds a
    // number, so the reader turns Autocorrelation into 1 and any other method into 0.
    static const FieldMap<V> fields = {
        {"pitchWindowMs", [](const V& v) { return v.windowMs; }},
        {"pitchStepMs", [](const V& v) { return v.stepMs; }},
        {"pitchDeviationHz", [](const V& v) { return v.deviationHz; }},
        {"pitchThresholdPercent", [](const V& v) { return v.thresholdPercent; }},
        {"pitchRangeLowHz", [](const V& v) { return v.rangeLowHz; }},
        {"pitchRangeHighHz", [](const V& v) { return v.rangeHighHz; }},
        {"pitchDisplayLowHz", [](const V& v) { return v.displayLowHz; }},
        {"pitchDisplayHighHz", [](const V& v) { return v.displayHighHz; }},
        {"pitchFrequencyGrid", [](const V& v) { return v.frequencyGrid; }},
        {"pitchFrequencyGridHz", [](const V& v) { return v.frequencyGridHz; }},
        {"pitchReserved1", [](const V& v) { return v.method == PitchMethod::Autocorrelation; }},
    };
    return fields;
}

// Every field of a dialog's record against the table's factory values (or its dialog defaults).
template <typename Values>
void ExpectFieldsFromTable(const Values& values, const FieldMap<Values>& fields,
                           bool dialogDefaults, const char* what) {
    // A setting has two reference values, the factory one that a new record starts with and the
    // one its "Defaults" button gives; the flag chooses between them. The comparison is exact,
    // without a tolerance, and a failure names both the record and the key. A setting without an
    // entry in the map is not looked at here.
    for (const auto& [key, field] : fields) {
        const SettingDescription& d = Row(key);
        const double expected = dialogDefaults ? d.DialogDefault() : d.factory;
        EXPECT_EQ(field(values), expected) << what << ": " << key;
    }
}

// Three holders of the factory values are compared with the table: a new Settings record, the
// bytes encoded from a new configuration record, and the settings decoded from those bytes again.
TEST(SettingTable, TheRecordAndTheConfigurationFileHoldTheTablesFactoryValues) {
    const Settings factory;
    const ConfigurationImage image = EncodeConfiguration(ConfigurationRecord{});
    int stored = 0;
    for (const SettingDescription& d : kSettingTable) {
        SCOPED_TRACE(std::string(d.key));
        EXPECT_EQ(SettingValue(factory, d), d.factory);
        // A setting that is not stored has no place in the file to compare, so only its value in
        // the record is checked. It is also left out of the count.
        if (!d.IsStored()) continue;
        ++stored;
        EXPECT_EQ(StoredAt(image, d), d.factory);
    }
    // 18 FFT/LPC, 14 spectrogram and 12 pitch options and the exact-pitch-periods switch, as the
    // listing counts them.
    EXPECT_EQ(stored, 18 + 14 + 12 + 1);
    // Comparing the whole record also covers the settings skipped above: decoding must leave them
    // at their factory values.
    EXPECT_EQ(DecodeConfiguration(image).settings, factory);
}

// Reads each option back in two ways, straight from the bytes at its offset and through
// DecodeConfiguration. An encoder and a decoder that agreed on a wrong offset would pass the
// second check but not the first.
TEST(SettingTable, EveryStoredOptionReadsBackWhatWasWrittenAtItsOffset) {
    Settings changed;
    // Every setting is changed before anything is encoded. If two of them shared bytes in the
    // file, the later write would spoil the earlier one and its check would fail, unless both
    // happened to write the same bytes.
    for (const SettingDescription& d : kSettingTable) {
        // A value other than the factory one that each kind holds exactly.
        const double value = d.flag != nullptr ? 1 - d.factory : d.factory + 3;
        // A flag is inverted, so 1 becomes 0 and 0 becomes 1, as adding 3 would not give a valid
        // flag. Other settings move up by 3, for example from 10 to 13, a whole step that survives
        // in an integer as well as in a double.
        SetSettingValue(changed, d, value);
    }
    ConfigurationRecord record;
    record.settings = changed;
    const ConfigurationImage image = EncodeConfiguration(record);
    const Settings decoded = DecodeConfiguration(image).settings;
    for (const SettingDescription& d : kSettingTable) {
        SCOPED_TRACE(std::string(d.key));
        if (!d.IsStored()) {
            EXPECT_EQ(SettingValue(decoded, d), d.factory);  // not kept: factory value again
            continue;
        }
        // The expected value is read back from the changed record rather than taken from the loop
        // above, so the check is about the file and not about how SetSettingValue converts.
        EXPECT_EQ(StoredAt(image, d), SettingValue(changed, d));
        EXPECT_EQ(SettingValue(decoded, d), SettingValue(changed, d));
    }
}

// Factory values appear in dialog records, in the option records of the analyses and in the
// records filled from a new document. All of them must lead back to the table, or an analysis
// started without opening its dialog could use other values than the dialog shows.
TEST(SettingTable, TheDialogsAndAnalysesRecordsStartFromTheTablesFactoryValues) {
    ExpectFieldsFromTable(FftLpcOptionsValues{}, FftLpcFields(), false, "FFT/LPC record");
    ExpectFieldsFromTable(SpectrogramOptionsValues{}, SpectrogramFields(), false,
                          "spectrogram record");
    ExpectFieldsFromTable(PitchOptionsValues{}, PitchFields(), false, "pitch record");
    // The sample rate is not an option of the table, so it is compared with its own constant.
    EXPECT_EQ(FftLpcOptionsValues{}.sampleRate, kConstructionSampleRate);
    EXPECT_EQ(SpectrogramOptionsValues{}.sampleRate, kConstructionSampleRate);

    const SpectrogramOptions spectrogram;
    EXPECT_EQ(spectrogram.windowPoints, Row("spectrogramWindowPoints").factory);
    EXPECT_EQ(spectrogram.preEmphasis, Row("spectrogramPreEmphasis").factory);
    EXPECT_EQ(spectrogram.frequencyRangeHz, Row("spectrogramFrequencyRange").factory);
    EXPECT_EQ(spectrogram.dynamicRangeDb, Row("spectrogramDynamicRangeDb").factory);
    EXPECT_EQ(spectrogram.lpcOrder, Row("formantTrackingLpcOrder").factory);
    EXPECT_EQ(spectrogram.showFormants, Row("spectrogramShowFormants").factory);
    const PitchOptions pitch;
    // The comparison yields a bool, which is promoted for the check: true equals a factory value
    // of 1, false a factory value of 0.
    EXPECT_EQ(pitch.method == PitchMethod::Autocorrelation, Row("pitchReserved1").factory);
    EXPECT_EQ(pitch.windowMs, Row("pitchWindowMs").factory);
    EXPECT_EQ(pitch.rangeLowHz, Row("pitchRangeLowHz").factory);
    EXPECT_EQ(pitch.rangeHighHz, Row("pitchRangeHighHz").factory);
    EXPECT_EQ(pitch.deviationHz, Row("pitchDeviationHz").factory);
    EXPECT_EQ(pitch.thresholdPercent, Row("pitchThresholdPercent").factory);

    // A new document is enough here, without a table or a first display, since the Fill functions
    // are checked only for the settings they copy.
    const CLarkspurDoc doc;
    ExpectFieldsFromTable(FillFftLpcOptions(doc), FftLpcFields(), false, "FFT/LPC dialog");
    ExpectFieldsFromTable(FillSpectrogramOptions(doc), SpectrogramFields(), false,
                          "spectrogram dialog");
    ExpectFieldsFromTable(FillPitchOptions(doc), PitchFields(), false, "pitch dialog");
}

TEST(SettingTable, DefaultsButtonsGiveTheTablesDialogDefaults) {
    // Every field away from its default first, so that a field the button leaves alone shows.
    FftLpcOptionsValues fft;
    // The numbers 9 and 7 serve as markers: a field that the button fails to reset still holds its
    // marker and no longer matches the table.
    fft.printWidth = fft.printHeight = 9;
    fft.absoluteDb = fft.frequencyGridHz = fft.powerGridDb = fft.stepMs = fft.windowIndex = 7;
    fft.drawLpc = fft.absoluteScale = fft.sizeInInches = fft.colour = fft.frequencyGrid =
        fft.powerGrid = false;
    // The third argument is now true, so the fields are held against DialogDefault, which may
    // differ from the factory value.
    ApplyFftLpcDefaults(fft);
    ExpectFieldsFromTable(fft, FftLpcFields(), true, "FFT/LPC defaults");

    SpectrogramOptionsValues spectrogram;
    spectrogram.printWidth = spectrogram.printHeight = spectrogram.preEmphasis = 0.5;
    spectrogram.dynamicRangeDb = spectrogram.frequencyGridHz = spectrogram.timeGridMs = 7;
    spectrogram.windowIndex = 3;
    spectrogram.frequencyGrid = spectrogram.timeGrid = spectrogram.sizeInInches = false;
    ApplySpectrogramDefaults(spectrogram);
    // A copy of the shared map. Erasing an entry here does not remove it for the other tests,
    // which use the same static map.
    FieldMap<SpectrogramOptionsValues> reset = SpectrogramFields();
    reset.erase("spectrogramShowFormants");  // the button leaves it as chosen
    ExpectFieldsFromTable(spectrogram, reset, true, "spectrogram defaults");

    PitchOptionsValues pitch;
    pitch.windowMs = pitch.stepMs = pitch.deviationHz = pitch.thresholdPercent = 7;
    pitch.rangeLowHz = pitch.rangeHighHz = pitch.displayLowHz = pitch.displayHighHz = 7;
    pitch.frequencyGridHz = 7;
    // The opposite of whatever the table says: a default of 0 starts the flag as true, a default
    // of 1 as false. It therefore stays away from the default even if the table changes.
    pitch.frequencyGrid = !Row("pitchFrequencyGrid").DialogDefault();
    ApplyPitchDefaults(pitch);
    // Copied for the same reason as the spectrogram map, before the entry for the method is taken
    // out.
    FieldMap<PitchOptionsValues> pitchReset = PitchFields();
    pitchReset.erase("pitchReserved1");  // the method stays as chosen
    ExpectFieldsFromTable(pitch, pitchReset, true, "pitch defaults");
}

// Each checked field refuses the value just outside its setting's range and takes its ends.
TEST(SettingTable, TheDialogsRefuseWhatLiesOutsideTheTablesRanges) {
    // Pairs a setting with a check that takes one number and tells whether the dialog refuses it.
    // The number goes into the one field that belongs to the key.
    struct Case {
        const char* key;
        std::function<bool(double)> refused;  // the dialog's check with the field set to v
    };
    // Takes a setter for one field and returns the finished check. The setter is captured by value
    // because the returned lambda lives on after this call has ended. Each check starts from a new
    // record with factory values, so a refusal comes from the field under test and not from an
    // earlier trial.
    const auto spectrogram = [](auto set) {
        return [set](double v) {
            SpectrogramOptionsValues values;
            set(values, v);
            // The Check functions return an optional that is filled when something is refused;
            // has_value() is therefore true for a refusal.
            return CheckSpectrogramOptions(values).has_value();
        };
    };
    const auto pitch = [](auto set) {
        return [set](double v) {
            PitchOptionsValues values;
            // The lower ends are also compared with their upper partners. Raising both upper ends
            // to 10000 keeps that rule from refusing a low value that is valid on its own.
            values.rangeHighHz = values.displayHighHz = 10000;
            set(values, v);
            return CheckPitchOptions(values).has_value();
        };
    };
    const auto fft = [](auto set) {
        return [set](double v) {
            FftLpcOptionsValues values;
            set(values, v);
            return CheckFftLpcOptions(values).has_value();
        };
    };
    using S = SpectrogramOptionsValues;
    using P = PitchOptionsValues;
    using F = FftLpcOptionsValues;
    const Case cases[] = {
        {"spectrogramFrequencyRange",
         spectrogram([](S& s, double v) { s.frequencyRange = static_cast<int>(v); })},
        {"spectrogramDynamicRangeDb",
         spectrogram([](S& s, double v) { s.dynamicRangeDb = static_cast<int>(v); })},
        {"spectrogramPreEmphasis", spectrogram([](S& s, double v) { s.preEmphasis = v; })},
        {"spectrogramPrintWidth", spectrogram([](S& s, double v) { s.printWidth = v; })},
        {"spectrogramPrintHeight", spectrogram([](S& s, double v) { s.printHeight = v; })},
        {"fftPrintWidth", fft([](F& f, double v) { f.printWidth = v; })},
        {"fftPrintHeight", fft([](F& f, double v) { f.printHeight = v; })},
        {"pitchWindowMs", pitch([](P& p, double v) { p.windowMs = static_cast<int>(v); })},
        {"pitchStepMs", pitch([](P& p, double v) { p.stepMs = static_cast<int>(v); })},
        {"pitchRangeLowHz", pitch([](P& p, double v) { p.rangeLowHz = static_cast<int>(v); })},
        {"pitchDisplayLowHz", pitch([](P& p, double v) { p.displayLowHz = static_cast<int>(v); })},
    };
    // Both ends of a range belong to it: low and high themselves must pass, and one step beyond
    // either must be refused.
    for (const Case& c : cases) {
        const SettingDescription& d = Row(c.key);
        // Whole-number fields step by one, the others by a hundredth of their span.
        const double step = d.real != nullptr && d.high - d.low <= 100 ? 0.01 : 1;
        // The setters of whole-number fields cast to int, so their step has to be 1. With a top of
        // 100, a value of 100.01 would be cut back to 100 and accepted, and the check above the
        // range would fail.
        EXPECT_FALSE(c.refused(d.low)) << c.key << " at " << d.low;
        EXPECT_TRUE(c.refused(d.low - step)) << c.key << " below " << d.low;
        // The two LowHz fields are tested only at their lower end.
        if (std::string_view(c.key).ends_with("LowHz")) continue;  // its top is the pair's rule
        EXPECT_FALSE(c.refused(d.high)) << c.key << " at " << d.high;
        EXPECT_TRUE(c.refused(d.high + step)) << c.key << " above " << d.high;
    }
    // The LPC order has a range function of its own, so it is tested outside the loop, again with
    // both ends included and their outer neighbours refused.
    EXPECT_FALSE(LpcOrderInRange(static_cast<int>(Row("lpcOrder").low) - 1));
    EXPECT_TRUE(LpcOrderInRange(static_cast<int>(Row("lpcOrder").low)));
    EXPECT_TRUE(LpcOrderInRange(static_cast<int>(Row("lpcOrder").high)));
    EXPECT_FALSE(LpcOrderInRange(static_cast<int>(Row("lpcOrder").high) + 1));
    // The formant order is limited instead of refused: a value far above the range, here 1000,
    // comes back as the highest allowed order.
    EXPECT_EQ(LimitFormantOrder(1000), Row("formantTrackingLpcOrder").high);
}

}  // namespace
}  // namespace larkspur
