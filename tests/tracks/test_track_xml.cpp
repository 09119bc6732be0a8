// Tracks and keys in demo-script XML: which attributes each kind reads and
// writes and in what order, what malformed input leaves behind, and that a
// saved track loads back to the same animation.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "AnimationTrack.h"
#include "reride/Xml.h"

namespace {

using vantor::AnimationKey;
using vantor::AnimationTrack;
using vantor::TrackKind;

// The attributes of an element as "name=value" in document order.
std::string AttributesOf(const reride::TiXmlElement* element)
{
    // An element without attributes gives an empty string. Values are copied without quotes, so a
    // value with a space in it, such as "a b", comes out as name=a b.
    std::string out;
    for (const reride::TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
        if (!out.empty())
            out += ' ';
        out += std::string(a->Name()) + "=" + a->Value();
    }
    return out;
}

// The returned element belongs to doc, so doc must outlive every use of the pointer. A parse error
// is reported with EXPECT because ASSERT cannot be used in a function that returns a value.
const reride::TiXmlElement* Parse(reride::TiXmlDocument& doc, const std::string& xml)
{
    // Dropping earlier content keeps RootElement from finding the root of a previous parse.
    // Element pointers taken from doc before this call are dead afterwards.
    doc.Clear();
    doc.Parse(xml.c_str());
    EXPECT_FALSE(doc.Error()) << xml;
    return doc.RootElement();
}

// Reads one element into a default key, so every field the element does not supply shows its
// default. The document is gone when the key is returned, so the key has to own its text; the Text
// case below relies on that.
AnimationKey Read(const std::string& xml, TrackKind kind)
{
    reride::TiXmlDocument doc;
    AnimationKey key;
    key.ReadXml(Parse(doc, xml), kind);
    return key;
}

TEST(KeyXml, EachKindReadsItsOwnAttributes)
{
    // One element carries the attributes of all kinds. Each block can therefore check both that a
    // kind picks up its own attributes and that it leaves the foreign ones alone, which shows as
    // exact zeros.
    const std::string all = R"(<KEY P="250" T="0.5" C="-0.25" B="0.75" Et="0.1" Ef="0.2" X="1.5" Y="2.5" Z="3.5" )"
                            R"(W="4.5" A="1.25" val="-7" name="hello"/>)";
    {
        const AnimationKey k = Read(all, vantor::Scalar);
        EXPECT_EQ(250, k.position);
        EXPECT_FLOAT_EQ(0.5f, k.tension);
        EXPECT_FLOAT_EQ(-0.25f, k.continuity);
        EXPECT_FLOAT_EQ(0.75f, k.bias);
        EXPECT_FLOAT_EQ(0.1f, k.easeTo);
        EXPECT_FLOAT_EQ(0.2f, k.easeFrom);
        // The single number lives in the fourth float.
        EXPECT_EQ(0.0f, k.value.x);
        // The number comes from X, not from W: the element also has W="4.5", and a Scalar key
        // ignores it.
        EXPECT_FLOAT_EQ(1.5f, k.value.w);
        EXPECT_EQ(0, k.intValue);
        EXPECT_EQ(0.0f, k.angle);
    }
    {
        const AnimationKey k = Read(all, vantor::Vector3);
        EXPECT_FLOAT_EQ(1.5f, k.value.x);
        EXPECT_FLOAT_EQ(2.5f, k.value.y);
        EXPECT_FLOAT_EQ(3.5f, k.value.z);
        EXPECT_EQ(0.0f, k.value.w);
    }
    {
        const AnimationKey k = Read(all, vantor::Vector4);
        EXPECT_FLOAT_EQ(1.5f, k.value.x);
        EXPECT_FLOAT_EQ(4.5f, k.value.w);
    }
    {
        const AnimationKey k = Read(all, vantor::Rotation);
        EXPECT_FLOAT_EQ(1.25f, k.angle);
        EXPECT_FLOAT_EQ(1.5f, k.axis.x);
        EXPECT_FLOAT_EQ(2.5f, k.axis.y);
        EXPECT_FLOAT_EQ(3.5f, k.axis.z);
        // For a rotation X, Y and Z go to the axis, so the same attributes that fill value for
        // Vector3 must leave it at zero here.
        EXPECT_EQ(0.0f, k.value.x);
        EXPECT_FLOAT_EQ(0.5f, k.tension);
    }
    {
        // Steps have no spline parameters.
        const AnimationKey k = Read(all, vantor::Integer);
        EXPECT_EQ(250, k.position);
        EXPECT_EQ(-7, k.intValue);
        EXPECT_EQ(0.0f, k.tension);
        EXPECT_EQ(0.0f, k.easeFrom);
        EXPECT_EQ(0.0f, k.value.x);
    }
    {
        const AnimationKey k = Read(all, vantor::Text);
        EXPECT_STREQ("hello", k.text.c_str());
        EXPECT_EQ(0.0f, k.tension);
        EXPECT_EQ(0, k.intValue);
    }
}

// Number parsing is lenient: a readable prefix counts, and text with no number at its start leaves
// the field at its default.
TEST(KeyXml, UnreadableAttributesKeepTheirFields)
{
    struct Case {
        const char* xml;
        int32_t position;
        float tension;
        // The expected value.w, which a Scalar key takes from the X attribute.
        float w;
    };
    // Leading blanks and trailing letters are tolerated, so "  12ms" gives 12, and exponents work,
    // so "-2e1" gives -20. Positions beyond the 32-bit range clamp to its nearest end instead of
    // wrapping.
    const Case cases[] = {
        {R"(<KEY/>)", 0, 0.0f, 0.0f},
        {R"(<KEY P="abc" T="" X="x1"/>)", 0, 0.0f, 0.0f},
        {R"(<KEY P="  12ms" T="0.5xyz" X="-2e1"/>)", 12, 0.5f, -20.0f},
        {R"(<KEY P="+7" T=".25" X="3."/>)", 7, 0.25f, 3.0f},
        {R"(<KEY P="99999999999" X="1"/>)", INT32_MAX, 0.0f, 1.0f},
        {R"(<KEY P="-99999999999"/>)", INT32_MIN, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        const AnimationKey k = Read(c.xml, vantor::Scalar);
        EXPECT_EQ(c.position, k.position);
        EXPECT_FLOAT_EQ(c.tension, k.tension);
        EXPECT_FLOAT_EQ(c.w, k.value.w);
    }
    // The Rotation axis keeps its default (0, 0, 1) when absent.
    const AnimationKey r = Read(R"(<KEY A="1" X="oops"/>)", vantor::Rotation);
    // X is present but unreadable while Y and Z are missing. Both situations must leave the
    // default, so z stays 1 and does not fall to 0.
    EXPECT_EQ(0.0f, r.axis.x);
    EXPECT_EQ(0.0f, r.axis.y);
    EXPECT_EQ(1.0f, r.axis.z);
}

TEST(KeyXml, OnlyKeyElementsAreRead)
{
    reride::TiXmlDocument doc;
    Parse(doc, R"(<ROOT><KEYS P="5"/><!-- note --></ROOT>)");
    AnimationKey key;
    // KEYS begins with KEY, so this fails if the tag is compared by prefix; its P="5" would then
    // show up in position.
    key.ReadXml(doc.RootElement()->FirstChildElement(), vantor::Scalar);
    // The second child of ROOT is a comment node, so ReadXml has to cope with nodes that are not
    // elements. A null node is ignored as well.
    key.ReadXml(doc.RootElement()->FirstChild()->NextSibling(), vantor::Scalar);
    key.ReadXml(nullptr, vantor::Scalar);
    EXPECT_EQ(0, key.position);
}

TEST(KeyXml, WritesAttributesInTheirOrder)
{
    AnimationKey key;
    key.position = -40;
    key.tension = 0.5f;
    key.continuity = -1.0f;
    key.bias = 0.25f;
    key.easeTo = 0.125f;
    key.easeFrom = 2.0f;
    key.intValue = 17;
    key.text = "a b";
    key.angle = 1.5f;
    key.axis = {1.0f, 0.0f, -1.0f};
    // The four components differ, so a component written under the wrong attribute name changes
    // the expected string.
    key.value = {1.0f, 2.0f, 3.0f, 4.0f};
    // The start shared by the four spline kinds. Floats carry six decimals, and the order of the
    // attributes is part of the comparison.
    const std::string tcb = "P=-40 T=0.500000 C=-1.000000 B=0.250000 Et=0.125000 Ef=2.000000 ";
    struct Case {
        TrackKind kind;
        std::string expected;
    };
    // Scalar writes value.w under the name X, mirroring how it is read, and Vector4 puts W ahead
    // of X. A kind outside the known ones still writes its position and nothing else.
    const Case cases[] = {
        {vantor::Scalar, tcb + "X=4.000000"},
        {vantor::Vector3, tcb + "X=1.000000 Y=2.000000 Z=3.000000"},
        {vantor::Vector4, tcb + "W=4.000000 X=1.000000 Y=2.000000 Z=3.000000"},
        {vantor::Rotation, tcb + "A=1.500000 X=1.000000 Y=0.000000 Z=-1.000000"},
        {vantor::Integer, "P=-40 val=17"},
        {vantor::Text, "P=-40 name=a b"},
        {static_cast<TrackKind>(9), "P=-40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        reride::TiXmlElement parent("TRACK");
        key.WriteXml(&parent, c.kind);
        const reride::TiXmlElement* written = parent.FirstChildElement();
        ASSERT_NE(nullptr, written);
        EXPECT_STREQ("KEY", written->Value());
        EXPECT_EQ(c.expected, AttributesOf(written));
        EXPECT_EQ(nullptr, written->NextSiblingElement());
    }
}

TEST(TrackXml, KindIdsAreTheXmlTexts)
{
    // The index is the numeric value of the kind, so reordering the enum or changing an id breaks
    // the ID lookup for scripts already stored.
    const char* ids[] = {"v1", "v3", "v4", "r", "i", "n"};
    for (int kind = 0; kind < 6; ++kind)
        EXPECT_STREQ(ids[kind], vantor::TrackKindId(kind));
    // One past the last kind and one below the first: both ends of the range give null, not an
    // out-of-bounds read.
    EXPECT_EQ(nullptr, vantor::TrackKindId(6));
    EXPECT_EQ(nullptr, vantor::TrackKindId(-1));
}

TEST(TrackXml, NewTrackHasOneDefaultKey)
{
    AnimationTrack track(vantor::Vector3);
    EXPECT_STREQ("noname", track.name.c_str());
    EXPECT_EQ(vantor::Vector3, track.kind);
    ASSERT_EQ(1, track.GetKeyCount());
    EXPECT_EQ(0, track.GetKey(0)->position);
    EXPECT_EQ(0.0f, track.GetKey(0)->value.x);
    // Load of no element resets to the same.
    AnimationKey later;
    later.position = 50;
    later.value.x = 3.0f;
    track.AddKey(later);
    ASSERT_EQ(2, track.GetKeyCount());
    // A null element leaves one default key, unlike the malformed elements in the next test, which
    // leave no keys at all.
    track.Load(nullptr);
    EXPECT_EQ(1, track.GetKeyCount());
    EXPECT_EQ(0, track.GetKey(0)->position);
}

TEST(TrackXml, MalformedTracksLoadEmpty)
{
    struct Case {
        const char* xml;
        const char* name;    // the name afterwards
        TrackKind kind;      // the kind afterwards
        int keys;
    };
    // With the wrong tag not even the name is taken. With a missing or unknown ID the name is
    // taken, but the kind stays Integer and the keys are skipped; ids are case-sensitive, so "V3"
    // is unknown. In a good track, KEYS and loose text between the keys are passed over, leaving
    // two. A valid track without KEY children ends with zero keys, not with a default one.
    const Case cases[] = {
        {R"(<TRACKS name="x" ID="v3"><KEY P="1"/></TRACKS>)", "noname", vantor::Integer, 0},
        {R"(<TRACK name="x"><KEY P="1"/></TRACK>)", "x", vantor::Integer, 0},
        {R"(<TRACK name="x" ID="v2"><KEY P="1"/></TRACK>)", "x", vantor::Integer, 0},
        {R"(<TRACK name="x" ID="V3"><KEY P="1"/></TRACK>)", "x", vantor::Integer, 0},
        {R"(<TRACK ID="v3"><KEY P="1"/><KEYS P="2"/>text<KEY P="3"/></TRACK>)", "noname", vantor::Vector3, 2},
        {R"(<TRACK name="pos" ID="r"/>)", "pos", vantor::Rotation, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        reride::TiXmlDocument doc;
        AnimationTrack track(vantor::Integer);
        track.Load(Parse(doc, c.xml));
        EXPECT_STREQ(c.name, track.name.c_str());
        EXPECT_EQ(c.kind, track.kind);
        EXPECT_EQ(c.keys, track.GetKeyCount());
        // An empty track leaves current alone.
        track.current.intValue = 42;
        track.Evaluate(5);
        if (c.keys == 0) {
            EXPECT_EQ(42, track.current.intValue);
        }
    }
}

TEST(TrackXml, LaterKeyWithTheSamePositionWins)
{
    reride::TiXmlDocument doc;
    AnimationTrack track(vantor::Scalar);
    // Keys arrive unsorted and with duplicates. Position 200 gets 2 and then 5, position 100 gets
    // 1, 7 and 8, so the sorted result is 0, 8, 5 at 0, 100, 200.
    track.Load(Parse(doc, R"(<TRACK ID="v1"><KEY P="200" X="2"/><KEY P="100" X="1"/><KEY P="200" X="5"/>)"
                          R"(<KEY P="0" X="0"/><KEY P="100" X="7"/><KEY P="100" X="8"/></TRACK>)"));
    ASSERT_EQ(3, track.GetKeyCount());
    const int32_t positions[] = {0, 100, 200};
    const float values[] = {0.0f, 8.0f, 5.0f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(positions[i], track.GetKey(i)->position);
        EXPECT_EQ(values[i], track.GetKey(i)->value.w);
    }
    // The derived fields agree with the surviving keys.
    AnimationTrack prepared = track;
    // Tangents are recomputed on a copy so that those left by Load stay available for comparison.
    // A tangent still based on a replaced key, such as the 2 at position 200, would differ.
    prepared.PrepareKeys();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(prepared.GetKey(i)->inTangent.w, track.GetKey(i)->inTangent.w);
        EXPECT_EQ(prepared.GetKey(i)->outTangent.w, track.GetKey(i)->outTangent.w);
    }
}

TEST(TrackXml, LoadNamedTakesTheFirstMatch)
{
    reride::TiXmlDocument doc;
    // Two decoys come before the match: a TRACK without a name, and a TRACKS element with the
    // right name but the wrong tag. Of the two real "alpha" tracks the first, with val 2, must
    // win.
    const reride::TiXmlElement* root =
        Parse(doc, R"(<OBJ><TRACK ID="i"><KEY val="1"/></TRACK><TRACKS name="alpha" ID="i"/>)"
                   R"(<TRACK name="alpha" ID="i"><KEY val="2"/></TRACK><TRACK name="alpha" ID="i"><KEY val="3"/></TRACK>)"
                   R"(<TRACK name="beta" ID="n"><KEY name="b"/></TRACK></OBJ>)");
    AnimationTrack track(vantor::Integer, "mine");
    track.LoadNamed(root, "alpha");
    ASSERT_EQ(1, track.GetKeyCount());
    EXPECT_EQ(2, track.GetKey(0)->intValue);
    EXPECT_STREQ("alpha", track.name.c_str());

    // The element's ID decides the kind.
    track.LoadNamed(root, "beta");
    EXPECT_EQ(vantor::Text, track.kind);
    EXPECT_STREQ("b", track.GetKey(0)->text.c_str());

    // No match, or nothing to search: unchanged.
    track.LoadNamed(root, "gamma");
    track.LoadNamed(nullptr, "beta");
    // A null name must not select the unnamed TRACK at the start of root.
    track.LoadNamed(root, nullptr);
    EXPECT_STREQ("beta", track.name.c_str());
    ASSERT_EQ(1, track.GetKeyCount());
    EXPECT_STREQ("b", track.GetKey(0)->text.c_str());
}

TEST(TrackXml, SaveWritesNameIdAndKeys)
{
    AnimationTrack track(vantor::Integer, "frame");
    AnimationKey key;
    key.position = 300;
    key.intValue = 3;
    // The constructor already placed a default key at position 0, so the track now has two keys,
    // and both are expected in the output.
    track.AddKey(key);
    reride::TiXmlElement parent("SCENEOBJECT");
    track.Save(&parent);
    const reride::TiXmlElement* saved = parent.FirstChildElement();
    ASSERT_NE(nullptr, saved);
    EXPECT_STREQ("TRACK", saved->Value());
    EXPECT_EQ("name=frame ID=i", AttributesOf(saved));
    const reride::TiXmlElement* first = saved->FirstChildElement();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ("P=0 val=0", AttributesOf(first));
    ASSERT_NE(nullptr, first->NextSiblingElement());
    EXPECT_EQ("P=300 val=3", AttributesOf(first->NextSiblingElement()));
    EXPECT_EQ(nullptr, first->NextSiblingElement()->NextSiblingElement());
    // There is nothing to check afterwards; the call only has to return without touching the null
    // parent.
    track.Save(nullptr);
}

// Keys with values that "%f" writes exactly, so a loaded track must animate
// bit for bit like the saved one.
AnimationTrack SampleTrack(TrackKind kind)
{
    AnimationTrack track(kind, "sample");
    // Removes the constructor's default key, so the track holds just the six keys added below.
    track.Clear();
    const int32_t positions[] = {0, 125, 250, 600, 1000, 1010};
    for (int i = 0; i < 6; ++i) {
        AnimationKey key;
        key.position = positions[i];
        // Runs through -0.25, 0 and 0.25 and then repeats, so negative, zero and positive tension
        // all occur.
        key.tension = 0.25f * static_cast<float>(i % 3) - 0.25f;
        key.continuity = i == 2 ? 0.5f : -0.125f * static_cast<float>(i % 2);
        key.bias = i == 3 ? -0.5f : 0.0f;
        key.easeTo = i == 4 ? 0.75f : 0.0f;
        key.easeFrom = i == 3 ? 0.5f : 0.0f;
        // Every number in the sample is a multiple of 0.125, which six decimals hold without
        // rounding. Key 3, for example, gets (4.5, 7, 0.25, 5). A value like 1/3 would break the
        // exact comparison in the test below.
        key.value = {1.5f * static_cast<float>(i), -2.0f + static_cast<float>(i * i), 0.25f, 8.0f - static_cast<float>(i)};
        key.angle = 0.5f * static_cast<float>(i + 1);
        // The axes are not unit length, for example (1, 1, 1.5) for key 3, but y is always 1, so
        // none of them is zero.
        key.axis = {static_cast<float>(i % 2), 1.0f, 0.5f * static_cast<float>(i)};
        key.intValue = 10 * i - 20;
        key.text = std::string("text ") + std::to_string(i);
        track.AddKey(key);
    }
    return track;
}

TEST(TrackXml, SavedTrackLoadsBackToTheSameAnimation)
{
    for (TrackKind kind : {vantor::Scalar, vantor::Vector3, vantor::Vector4, vantor::Rotation, vantor::Integer,
                           vantor::Text}) {
        SCOPED_TRACE(kind);
        AnimationTrack saved = SampleTrack(kind);
        reride::TiXmlDocument doc;
        // The document itself acts as the parent, so the TRACK becomes its direct child, where
        // LoadNamed finds it later.
        saved.Save(&doc);
        // Through text, as a script is stored.
        reride::TiXmlPrinter printer;
        doc.Accept(&printer);
        reride::TiXmlDocument reread;
        reread.Parse(printer.CStr());
        ASSERT_FALSE(reread.Error());

        // Starts with a different name, and for all but Scalar a different kind, so both have to
        // come from the loaded element.
        AnimationTrack loaded(vantor::Scalar, "other");
        loaded.LoadNamed(&reread, "sample");
        EXPECT_EQ(kind, loaded.kind);
        ASSERT_EQ(saved.GetKeyCount(), loaded.GetKeyCount());
        for (int i = 0; i < saved.GetKeyCount(); ++i)
            EXPECT_EQ(saved.GetKey(i)->position, loaded.GetKey(i)->position);
        // Only what the kind stores is compared: the sample's other fields
        // are not written.
        const bool xyz = kind == vantor::Vector3 || kind == vantor::Vector4 || kind == vantor::Rotation;
        // Rotation keys store only angle and axis, yet all four floats of current.value are
        // compared, so Evaluate must derive them from those two alone. For Vector3 w is left out
        // because it is not written.
        const bool w = kind == vantor::Scalar || kind == vantor::Vector4 || kind == vantor::Rotation;
        // The step of 5 lands on every key position, including 125 and 1010, and the range runs 90
        // past the last key to cover the time after the end. EXPECT_EQ is used on the floats
        // because no rounding difference is allowed.
        for (uint32_t time = 0; time <= 1100; time += 5) {
            saved.Evaluate(time);
            loaded.Evaluate(time);
            if (xyz) {
                EXPECT_EQ(saved.current.value.x, loaded.current.value.x) << time;
                EXPECT_EQ(saved.current.value.y, loaded.current.value.y) << time;
                EXPECT_EQ(saved.current.value.z, loaded.current.value.z) << time;
            }
            if (w) {
                EXPECT_EQ(saved.current.value.w, loaded.current.value.w) << time;
            }
            if (kind == vantor::Integer) {
                EXPECT_EQ(saved.current.intValue, loaded.current.intValue) << time;
            }
            if (kind == vantor::Text) {
                EXPECT_EQ(saved.current.text, loaded.current.text) << time;
            }
        }
    }
}

} // namespace
