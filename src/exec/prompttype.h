#pragma once

#include <QMetaType>

// Kind of a set-up-change prompt; each kind has one wait flag in the engine.
enum PromptType : int {
    PromptICGases = 0, // ion-chamber gases
    PromptHOCMMode = 1, // higher-order-cut mirror mode
    PromptMonoMode = 2, // monochromator mode
};

Q_DECLARE_METATYPE(PromptType)
