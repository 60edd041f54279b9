#pragma once

#include "ui/twitter/TextEditorInputFilter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace twitter
{
class TwitterTaskBase;
class TwitterPostTweetTask;
class MastodonPostStatusTask;
} // namespace twitter

namespace x38200_ui
{
// The tweet dialog's content: the fixed text that names the program above the user's
// message, the tag below it, a counter of the characters left, Cancel and OK. With a
// Mastodon account connected it posts a status instead, within the server's length limit.
class PostMovieTweetComponent : public juce::Component,
                                public juce::ChangeListener,
                                public juce::TextEditor::Listener,
                                public juce::Button::Listener
{
public:
    static constexpr int MaxMessageLength = 1000;
    static constexpr int TweetLength = 140;
    static constexpr int LongestTweet = 800;

    PostMovieTweetComponent (int presetIndex, int programIndex);
    ~PostMovieTweetComponent() override;

    void paint (juce::Graphics& g) override;
    void buttonClicked (juce::Button* button) override;
    void textEditorTextChanged (juce::TextEditor& editor) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    void executePostTweet();
    void showError (const twitter::TwitterTaskBase& task);
    void closeDialog (int result);

    // For tests and the screenshots.
    juce::TextEditor& getMessageEditor() { return messageEditor; }
    juce::TextEditor& getDescription() { return description; }
    juce::TextEditor& getPrefixView() { return prefixView; }
    juce::TextEditor& getSuffixView() { return suffixView; }
    juce::Label& getCounter() { return counter; }
    juce::TextButton& getOkButton() { return okButton; }
    juce::TextButton& getCancelButton() { return cancelButton; }
    int getPrefixSuffixLength() const { return prefixSuffixLength; }
    bool isPosting() const;
    // The characters the whole post may still take (negative when it is too long).
    int getCharactersLeft() const;

private:
    void updateCounter();
    void setButtonsEnabled (bool enabled);

    int presetIndex, programIndex;
    int prefixSuffixLength = 0;
    // False when the preset's prefix cannot be carried by the tag: nothing is posted then.
    bool usablePrefix = true;
    juce::GroupComponent group;
    juce::TextEditor messageEditor;
    juce::TextEditor description;
    juce::TextButton cancelButton, okButton;
    juce::Label counter;
    juce::TextEditor suffixView, prefixView;
    std::unique_ptr<twitter::TwitterPostTweetTask> postTask;
    std::unique_ptr<twitter::MastodonPostStatusTask> statusTask;
    bool mastodon = false;
    TextEditorInputFilter inputFilter { MaxMessageLength };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PostMovieTweetComponent)
};
} // namespace x38200_ui
