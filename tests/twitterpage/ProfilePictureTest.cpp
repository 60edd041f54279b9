// Authors' pictures: one request per author, only http and https, refused when they declare
// too many pixels, kept small, and a cache of limited size.

#include "support/TestSupport.h"
#include "support/TwitterPageTestSupport.h"
#include "support/WindowTestSupport.h"
#include "twitter/TwitterProfileImageCacheManager.h"
#include "twitter/TwitterTask.h"
#include "twitter/TwitterTaskProcessor.h"
#include "ui/twitter/TweetItemComponent.h"

#include <gtest/gtest.h>

namespace
{
using namespace tarnombi::test;
using twitter::TwitterGetProfileImageTask;
using twitter::TwitterProfileImageCache;
using twitter::TwitterProfileImageCacheManager;

// Draws a width x height RGB picture filled with one colour and returns it encoded by the given
// format, so each case below gets real file bytes of a known size.
juce::MemoryBlock encode (juce::ImageFileFormat& format, int width, int height)
{
    juce::Image image (juce::Image::RGB, width, height, true);
    juce::Graphics (image).fillAll (juce::Colour (0xff306090));
    juce::MemoryOutputStream out;
    format.writeImageToStream (image, out);
    return out.getMemoryBlock();
}

// PNG form of encode, used for most of the cases and the served files.
juce::MemoryBlock png (int width, int height)
{
    juce::PNGImageFormat format;
    return encode (format, width, height);
}

// A small PNG whose header declares a huge picture (the rest is a 1 x 1 picture's data).
juce::MemoryBlock hugeDeclaredPng()
{
    // Starts from a valid 1 x 1 PNG so the signature and chunk layout stay real; only the declared
    // size changes.
    auto data = png (1, 1);
    auto* bytes = static_cast<juce::uint8*> (data.getData());
    // Offsets 16 and 20 are the four-byte big-endian width and height of the PNG header chunk;
    // each becomes 0, 0, 0x75, 0x30, which reads back as 30000.
    for (int offset : { 16, 20 })
    {
        bytes[offset] = 0;
        bytes[offset + 1] = 0;
        bytes[offset + 2] = (30000 >> 8) & 0xff;
        bytes[offset + 3] = 30000 & 0xff;
    }
    return data;
}

// Window fixture: each test starts with an empty cache at default capacity and ends only after
// picture loads stop.
class ProfilePictures : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without a display the interface cannot start, so the test is skipped.
        if (!hasDisplay())
            GTEST_SKIP() << "window tests need an X display (DISPLAY is not set)";
        startInterface ("en_US.UTF-8");
        // The cache is a process-wide singleton, so pictures and capacity from an earlier test
        // would change which requests are made here.
        TwitterProfileImageCache::instance().clear();
        TwitterProfileImageCache::instance().setCapacity (TwitterProfileImageCache::DefaultCapacity);
    }

    void TearDown() override
    {
        // Waits up to 10000 ms so that no load still running finishes after the test's objects and
        // service are gone.
        EXPECT_TRUE (
            runMessageLoopUntil ([] { return !TwitterProfileImageCacheManager::instance().isLoading(); }, 10000))
            << "the picture loads end";
        // Tests lower the capacity, so it is put back for the next test.
        TwitterProfileImageCache::instance().setCapacity (TwitterProfileImageCache::DefaultCapacity);
        resetTweetState();
    }
};
} // namespace

TEST_F (ProfilePictures, DecodingChecksTheDeclaredSizeAndKeepsPicturesSmall)
{
    juce::JPEGImageFormat jpeg;
    juce::GIFImageFormat gif;
    // Each case gives the header size readDeclaredSize should report and the size
    // decodeProfileImage should keep.
    const struct
    {
        const char* what;
        juce::MemoryBlock data;
        int declaredWidth, declaredHeight; // -1: no header read
        int keptWidth, keptHeight;         // 0: refused
    } cases[] = {
        { "png 400 x 400", png (400, 400), 400, 400, 80, 80 },
        { "png 40 x 40", png (40, 40), 40, 40, 40, 40 },
        { "png 1024 x 512", png (1024, 512), 1024, 512, 80, 40 },
        { "png 1025 x 10", png (1025, 10), 1025, 10, 0, 0 },
        { "png declaring 30000 x 30000", hugeDeclaredPng(), 30000, 30000, 0, 0 },
        { "jpeg 200 x 100", encode (jpeg, 200, 100), 200, 100, 80, 40 },
        { "jpeg 2000 x 20", encode (jpeg, 2000, 20), 2000, 20, 0, 0 },
        { "text", juce::MemoryBlock ("hello picture", 13), -1, -1, 0, 0 },
        { "png cut short", juce::MemoryBlock (png (10, 10).getData(), 20), -1, -1, 0, 0 },
    };
    for (const auto& c : cases)
    {
        int width = -1, height = -1;
        // Width and height start at -1 so a failed read leaves a value no case expects.
        const bool read =
            TwitterGetProfileImageTask::readDeclaredSize (c.data.getData(), c.data.getSize(), width, height);
        // A header must be read exactly when the case gives a declared width.
        EXPECT_EQ (read, c.declaredWidth >= 0) << c.what;
        if (read)
        {
            EXPECT_EQ (width, c.declaredWidth) << c.what;
            EXPECT_EQ (height, c.declaredHeight) << c.what;
        }
        // Decoding runs on every case, including those whose header was not read, to show they
        // come back invalid rather than failing.
        const auto image = TwitterGetProfileImageTask::decodeProfileImage (c.data.getData(), c.data.getSize());
        EXPECT_EQ (image.isValid(), c.keptWidth > 0) << c.what;
        if (image.isValid())
        {
            EXPECT_EQ (image.getWidth(), c.keptWidth) << c.what;
            EXPECT_EQ (image.getHeight(), c.keptHeight) << c.what;
        }
    }
    // A GIF reads its screen size (the framework's writer cannot make one, so the header alone).
    const juce::uint8 gifHeader[] = { 'G', 'I', 'F', '8', '9', 'a', 0x30, 0x75, 0x30, 0x75, 0, 0, 0, 0x3b };
    int width = 0, height = 0;
    // The GIF screen width is stored low byte first: 0x30, 0x75 is 0x7530, which is 30000.
    EXPECT_TRUE (TwitterGetProfileImageTask::readDeclaredSize (gifHeader, sizeof (gifHeader), width, height));
    EXPECT_EQ (width, 30000);
    // A declared size this large is refused before any picture data is needed.
    EXPECT_FALSE (TwitterGetProfileImageTask::decodeProfileImage (gifHeader, sizeof (gifHeader)).isValid());
    juce::ignoreUnused (gif);
}

TEST_F (ProfilePictures, TheCacheDropsTheLeastRecentlyShownPicture)
{
    auto& cache = TwitterProfileImageCache::instance();
    // Capacity 2 makes the third add drop one picture, so the order of use decides which.
    cache.setCapacity (2);
    const juce::Image picture (juce::Image::ARGB, 4, 4, true);
    cache.addImage ("a", picture);
    cache.addImage ("b", picture);
    // Reading a picture marks it as recently shown, so "b", stored after "a" but never read, is
    // the one dropped next.
    EXPECT_TRUE (cache.getImage ("a").isValid()); // "a" is now the most recently shown
    cache.addImage ("c", picture);
    EXPECT_EQ (cache.getNumImages(), 2);
    EXPECT_FALSE (cache.hasImage ("b"));
    // wasDropped remembers pictures pushed out to make room, unlike ones never stored.
    EXPECT_TRUE (cache.wasDropped ("b"));
    EXPECT_TRUE (cache.hasImage ("a"));
    EXPECT_FALSE (cache.wasDropped ("a"));
    // Stored again, "b" pushes out "a", now the least recently shown or stored.
    cache.addImage ("b", picture);
    // Storing "b" again clears its dropped mark.
    EXPECT_FALSE (cache.wasDropped ("b"));
    EXPECT_TRUE (cache.wasDropped ("a"));
    EXPECT_TRUE (cache.hasImage ("c"));
}

TEST_F (ProfilePictures, EachAuthorIsAskedOnceAndOnlyOverTheWeb)
{
    // Files in this folder are served over http; the local file sits elsewhere and is only
    // reachable by a file address.
    const auto web = makeTemporaryFolder ("pictures-web");
    web.getChildFile ("large.png").replaceWithData (png (400, 400).getData(), png (400, 400).getSize());
    const auto huge = hugeDeclaredPng();
    web.getChildFile ("huge.png").replaceWithData (huge.getData(), huge.getSize());
    const auto local = makeTemporaryFolder ("pictures-local").getChildFile ("local.png");
    local.replaceWithData (png (40, 40).getData(), png (40, 40).getSize());

    // Author 901 tweets ten times; the others once each.
    juce::Array<juce::var> statuses;
    // Ten tweets by author 901 share one picture address; all ten must cause a single request.
    for (int i = 0; i < 10; ++i)
        statuses.add (makeStatus ({ "20000000000000000" + juce::String (10 + i),
                                    factoryTweetText (12, "ten"),
                                    "901",
                                    "often",
                                    "Often",
                                    {},
                                    "{service}/web/large.png" }));
    const struct
    {
        const char* userId;
        juce::String address;
    } others[] = { { "902", "{service}/web/missing.png" },
                   { "903", "file://" + local.getFullPathName() },
                   { "904", "{service}/web/huge.png" } };
    // Ids for the other authors start at 30 so they do not collide with the ten ending in 10 to
    // 19.
    int n = 30;
    for (const auto& o : others)
        statuses.add (makeStatus ({ "20000000000000000" + juce::String (n++),
                                    factoryTweetText (12, "once"),
                                    o.userId,
                                    "user" + juce::String (o.userId),
                                    {},
                                    {},
                                    o.address }));

    // The service serves the tweets and the web folder and logs each request, which the checks
    // below count.
    auto service = startTweetService (
        { "--tweets", writeStatuses (statuses).getFullPathName(), "--web-root", web.getFullPathName() });
    ASSERT_TRUE (service->isRunning());

    // Rows as the list makes them, one per tweet.
    const auto stored = juce::JSON::parse (writeStatuses (statuses).loadFileAsString());
    std::vector<std::unique_ptr<x38200_ui::TweetItemComponent>> rows;
    for (const auto& status : *stored.getArray())
    {
        // The {service} placeholder becomes the running service's http address before each tweet
        // is parsed, so picture addresses point at it.
        auto text = juce::JSON::toString (status).replace ("{service}", "http://" + service->getHost());
        twitter::TweetJsonAnalyzer analyzer (juce::JSON::parse (text));
        ASSERT_TRUE (analyzer.isSucceeded());
        rows.push_back (std::make_unique<x38200_ui::TweetItemComponent> (analyzer.getTweet()));
    }
    auto& manager = TwitterProfileImageCacheManager::instance();
    // Waits until nothing is loading and nothing is queued, up to 15000 ms.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return !manager.isLoading() && manager.getNumWaiting() == 0; }, 15000));
    // A short extra run of the message loop handles messages posted as loading ends, before the
    // rows are checked.
    runMessageLoopFor (50);

    // One GET each: the repeated author asks once, and the missing and oversized pictures are
    // still requested once before failing.
    EXPECT_EQ (service->countLogLines ("GET web/large.png web"), 1);
    EXPECT_EQ (service->countLogLines ("GET web/missing.png web"), 1);
    EXPECT_EQ (service->countLogLines ("GET web/huge.png web"), 1);

    // The ten rows show the picture that arrived, kept at 80 x 80.
    for (int i = 0; i < 10; ++i)
    {
        const auto image = rows[(size_t) i]->getPicture().getImage();
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), 80);
        EXPECT_EQ (image.getHeight(), 80);
    }
    // Missing, local and oversized pictures stay empty, and are not asked for again.
    for (size_t i = 10; i < rows.size(); ++i)
    {
        EXPECT_FALSE (rows[i]->getPicture().getImage().isValid()) << i;
        // Showing a failed row again must not start a new request, which the later check on
        // missing.png confirms.
        rows[i]->updateContents();
    }
    for (const auto* id : { "902", "903", "904" })
        EXPECT_FALSE (TwitterProfileImageCache::instance().hasImage (id)) << id;
    runMessageLoopFor (100);
    EXPECT_FALSE (manager.isLoading());
    EXPECT_EQ (service->countLogLines ("GET web/missing.png web"), 1);

    // A picture dropped to make room is asked for again when it shows again.
    TwitterProfileImageCache::instance().setCapacity (1);
    TwitterProfileImageCache::instance().addImage ("other", juce::Image (juce::Image::ARGB, 2, 2, true));
    EXPECT_TRUE (TwitterProfileImageCache::instance().wasDropped ("901"));
    // All ten rows show again while it is on its way: one request.
    for (int i = 0; i < 10; ++i)
        rows[(size_t) i]->updateContents();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return rows[0]->getPicture().getImage().isValid(); }, 10000));
    runMessageLoopFor (100);
    // Two GETs in all: the first load and the one after the drop.
    EXPECT_EQ (service->countLogLines ("GET web/large.png web"), 2);
}
