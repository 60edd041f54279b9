/*
 * Lets the user write a message between a fixed prefix and suffix made by
 * ProgramMovieTweetGenerator for one preset and program, counts the characters left, and posts the
 * generated text to Twitter or, when Mastodon was connected as the dialog was made, to Mastodon.
 * OK checks the message and its length, disables both buttons and runs that service's task. The
 * task's change broadcast either shows the error and enables the buttons again, or stores the
 * posted item in the TweetStocker log, refreshes the tweet lists and closes the dialog with result
 * 1. isPosting reads two disabled buttons as a post under way.
 */
#include "ui/twitter/PostMovieTweetComponent.h"

#include "common/CPXRResource.h"
#include "twitter/MastodonClient.h"
#include "twitter/MastodonTask.h"
#include "twitter/ProgramMovieTweetGenerator.h"
#include "twitter/SharingAccount.h"
#include "twitter/TweetStocker.h"
#include "twitter/TwitterResult.h"
#include "twitter/TwitterTask.h"
#include "twitter/TwitterTaskProcessor.h"
#include "ui/twitter/TweetListRefresher.h"
#include "ui/twitter/TwitterDialogStyle.h"
#include "ui/widgets/FontLibrary.h"

namespace x38200_ui
{
namespace
{
void makeReadOnlyView (juce::TextEditor& editor)
{
    editor.setMultiLine (true, true);
    editor.setReadOnly (true);
    editor.setScrollbarsShown (false);
    editor.setCaretVisible (false);
    editor.setPopupMenuEnabled (false);
    styleMessageView (editor);
}
} // namespace

PostMovieTweetComponent::PostMovieTweetComponent (int presetIndexToUse, int programIndexToUse)
    : presetIndex (presetIndexToUse), programIndex (programIndexToUse),
      postTask (std::make_unique<twitter::TwitterPostTweetTask>()),
      statusTask (std::make_unique<twitter::MastodonPostStatusTask>()), mastodon (twitter::isMastodonConnected())
{
    setName ("PostTweetComponent");
    const x38200_twitter::ProgramMovieTweetGenerator generator (presetIndex, programIndex);
    prefixSuffixLength = generator.getPrefixSuffixLength();
    // An unusable prefix swaps the description for an error and makes OK do nothing.
    usablePrefix = x38200_twitter::ProgramMovieTweetGenerator::isUsablePresetPrefix (generator.getPresetPrefix());

    addAndMakeVisible (group);
    group.setBounds (16, 56, 472, 136);
    group.setColour (juce::GroupComponent::outlineColourId, juce::Colours::lightgrey);

    addAndMakeVisible (messageEditor);
    messageEditor.setMultiLine (true, true);
    // Return adds no line break to the message.
    messageEditor.setReturnKeyStartsNewLine (false);
    messageEditor.setScrollbarsShown (true);
    messageEditor.setCaretVisible (true);
    messageEditor.setPopupMenuEnabled (true);
    messageEditor.setInputFilter (&inputFilter, false);
    styleInputEditor (messageEditor);
    messageEditor.setBounds (32, 96, 440, 56);
    messageEditor.addListener (this);

    addAndMakeVisible (description);
    makeReadOnlyView (description);
    description.setText (
        twitter::getSharingString (usablePrefix ? "MovieTweetDialogDescription" : "TwitterErrorPresetPrefix"), false);
    description.setBounds (16, 16, 464, 40);

    addDialogButton (*this, cancelButton, getLocalizedString ("CommonCancel"), { 304, 205, 86, 24 }, this);
    addDialogButton (*this, okButton, getLocalizedString ("CommonOK"), { 400, 205, 86, 24 }, this);

    addAndMakeVisible (counter);
    counter.setFont (juce::Font ("Arial", 15.0f, juce::Font::plain));
    counter.setJustificationType (juce::Justification::centredRight);
    counter.setEditable (false, false, false);
    counter.setColour (juce::Label::textColourId, juce::Colours::grey);
    counter.setBounds (208, 208, 80, 16);

    const auto viewFont = ui::FontLibrary::instance().getFont ("TweetPrefixSuffix");
    // Both views share the grey read-only style and the prefix-and-suffix font.
    for (auto* view : { &suffixView, &prefixView })
    {
        addAndMakeVisible (*view);
        makeReadOnlyView (*view);
        styleMessageView (*view, juce::Colours::grey);
        view->setFont (viewFont);
    }
    // Trimmed so leading and trailing white space of the generated parts takes no room in the
    // views.
    suffixView.setText (generator.getSuffix().trim(), false);
    suffixView.setBounds (32, 152, 440, 32);
    prefixView.setText (generator.getPrefix().trim(), false);
    prefixView.setBounds (32, 72, 440, 24);

    postTask->addChangeListener (this);
    statusTask->addChangeListener (this);
    // Set once before any typing: for Twitter the empty message leaves TweetLength minus the
    // prefix and suffix.
    updateCounter();
    setSize (500, 245);
}

PostMovieTweetComponent::~PostMovieTweetComponent()
{
    // A post still under way is handed to the processor, which ends it without holding us.
    twitter::handOverTask (postTask, this);
    twitter::handOverTask (statusTask, this);
    // The listener and the filter are removed before the editor's owner goes away.
    messageEditor.removeListener (this);
    messageEditor.setInputFilter (nullptr, false);
}

void PostMovieTweetComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white);
}

bool PostMovieTweetComponent::isPosting() const
{
    // Both buttons are disabled only from executePostTweet until the task's answer arrives.
    return !okButton.isEnabled() && !cancelButton.isEnabled();
}

int PostMovieTweetComponent::getCharactersLeft() const
{
    // Twitter: the fixed length minus the message and the prefix and suffix, so with 100
    // characters of prefix and suffix a 30-character message leaves TweetLength − 130.
    if (!mastodon)
        return TweetLength - messageEditor.getTotalNumChars() - prefixSuffixLength;
    // The server counts each link as a fixed number of characters, whatever its length.
    const auto& client = twitter::MastodonClient::instance();
    // Mastodon: the whole text is generated and counted the server's way, subtracted from the
    // server's limit; the result can go below zero.
    const auto text =
        x38200_twitter::ProgramMovieTweetGenerator (presetIndex, programIndex, messageEditor.getText()).generate();
    return client.getMaxCharacters() - twitter::countMastodonCharacters (text, client.getCharactersPerUrl());
}

void PostMovieTweetComponent::updateCounter()
{
    counter.setText (juce::String (getCharactersLeft()), juce::dontSendNotification);
}

void PostMovieTweetComponent::setButtonsEnabled (bool enabled)
{
    okButton.setEnabled (enabled);
    cancelButton.setEnabled (enabled);
}

void PostMovieTweetComponent::textEditorTextChanged (juce::TextEditor&)
{
    updateCounter();
}

void PostMovieTweetComponent::buttonClicked (juce::Button* button)
{
    if (button == &okButton)
        executePostTweet();
    else if (button == &cancelButton)
        closeDialog (0);
}

void PostMovieTweetComponent::executePostTweet()
{
    const auto message = messageEditor.getText();
    // An empty message or an unusable prefix leaves OK without effect and without a message.
    if (message.isEmpty() || !usablePrefix)
        return;

    // Mastodon rejects any negative count; Twitter rejects a total that reaches LongestTweet.
    // Either way the error shows in the description and the buttons stay enabled.
    if (mastodon ? getCharactersLeft() < 0 : message.length() + prefixSuffixLength >= LongestTweet)
    {
        description.setText (twitter::getSharingString ("TwitterErrorTweetLength"), false);
        return;
    }

    // Disabled before the task starts so a second OK cannot post twice; the answer enables them
    // again only on failure.
    setButtonsEnabled (false);
    if (mastodon)
    {
        // The same text sent again after a failure keeps its idempotency key, so a post whose
        // answer was lost is not made twice.
        const auto text = x38200_twitter::ProgramMovieTweetGenerator (presetIndex, programIndex, message).generate();
        if (text != statusTask->getStatusText())
            statusTask->setStatusText (text);
        twitter::TwitterTaskProcessor::instance().executeTask (statusTask.get());
        return;
    }
    postTask->setTweetText (x38200_twitter::ProgramMovieTweetGenerator (presetIndex, programIndex, message).generate());
    twitter::TwitterTaskProcessor::instance().executeTask (postTask.get());
}

void PostMovieTweetComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Change messages from any other broadcaster are ignored.
    if (source != postTask.get() && source != statusTask.get())
        return;
    // The task that broadcast is the one whose result is read.
    const auto& task = source == statusTask.get() ? static_cast<const twitter::TwitterTaskBase&> (*statusTask)
                                                  : static_cast<const twitter::TwitterTaskBase&> (*postTask);

    if (task.getResultCode() != 0)
    {
        showError (task);
        return;
    }

    // An answer that could not be read leaves an empty tweet, which the log refuses; the
    // post itself succeeded.
    auto& log = x38200_twitter::TweetStocker::instance();
    log.addWithIdCheck (source == statusTask.get() ? statusTask->getPostedTweet() : postTask->getPostedTweet());
    // After the new item is added the log is cleaned up and its relations to presets updated
    // before the lists are refreshed.
    log.cleanup();
    log.updatePresetTweetRelations();
    TweetListRefresher::instance().refresh();
    closeDialog (1);
}

void PostMovieTweetComponent::showError (const twitter::TwitterTaskBase& task)
{
    const auto code = task.getResultCode();
    description.setText (
        twitter::getTwitterErrorString (code) + "\n(" + juce::String (code) + ") " + task.getResultText(), false);
    // Unlike the base dialog's finished step, this keeps the dialog open with both buttons
    // enabled, so the same post can be tried again or cancelled.
    setButtonsEnabled (true);
}

void PostMovieTweetComponent::closeDialog (int result)
{
    // Outside a DialogWindow this does nothing.
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState (result);
}
} // namespace x38200_ui
