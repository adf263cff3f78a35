<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>BeamHold</name>
    <message numerus="yes">
        <source>Entry %1 was measured again %n time(s), the limit, and its measurement was spoiled again: %2.</source>
        <translation>
            <numerusform>Entry %1 was measured again %n time, the limit, and its measurement was spoiled again: %2.</numerusform>
            <numerusform>Entry %1 was measured again %n times, the limit, and its measurement was spoiled again: %2.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The hold is over after %n s; the run goes on.</source>
        <translation>
            <numerusform>The hold is over after %n s; the run goes on.</numerusform>
            <numerusform>The hold is over after %n s; the run goes on.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The hold ends with the run after %n s.</source>
        <translation>
            <numerusform>The hold ends with the run after %n s.</numerusform>
            <numerusform>The hold ends with the run after %n s.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Body</name>
    <message numerus="yes">
        <source>%n entries checked: %1 with errors, %2 with warnings.</source>
        <translation>
            <numerusform>%n entry checked: %1 with errors, %2 with warnings.</numerusform>
            <numerusform>%n entries checked: %1 with errors, %2 with warnings.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Connected to Stars again: %n command(s) were not sent while the connection was down.</source>
        <translation>
            <numerusform>Connected to Stars again: %n command was not sent while the connection was down.</numerusform>
            <numerusform>Connected to Stars again: %n commands were not sent while the connection was down.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>(%n more such answer(s) ignored before, without lines)</source>
        <translation>
            <numerusform>(%n more such answer ignored before, without lines)</numerusform>
            <numerusform>(%n more such answers ignored before, without lines)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n row(s) read from [%1]; entries in the list: %2, with errors: %3, with warnings: %4.</source>
        <translation>
            <numerusform>%n row read from [%1]; entries in the list: %2, with errors: %3, with warnings: %4.</numerusform>
            <numerusform>%n rows read from [%1]; entries in the list: %2, with errors: %3, with warnings: %4.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>LostLinkWatch</name>
    <message numerus="yes">
        <source>%n command(s) of entry %1 went nowhere while the link was down, so the run stopped. Resume with &quot;This(here)&quot; to measure entry %1 again or with &quot;Next&quot; to go on after it.</source>
        <translation>
            <numerusform>%n command of entry %1 went nowhere while the link was down, so the run stopped. Resume with &quot;This(here)&quot; to measure entry %1 again or with &quot;Next&quot; to go on after it.</numerusform>
            <numerusform>%n commands of entry %1 went nowhere while the link was down, so the run stopped. Resume with &quot;This(here)&quot; to measure entry %1 again or with &quot;Next&quot; to go on after it.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>RequestLogThrottle</name>
    <message numerus="yes">
        <source>%n more request(s) from other nodes were answered without lines of their own in the log.</source>
        <translation>
            <numerusform>%n more request from other nodes was answered without a line of its own in the log.</numerusform>
            <numerusform>%n more requests from other nodes were answered without lines of their own in the log.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ScriptedRun</name>
    <message numerus="yes">
        <source>The run ended ok: %n entries measured in %1.</source>
        <translation>
            <numerusform>The run ended ok: %n entry measured in %1.</numerusform>
            <numerusform>The run ended ok: %n entries measured in %1.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Stars</name>
    <message numerus="yes">
        <source>(%n more such line(s) dropped before, without lines)</source>
        <translation>
            <numerusform>(%n more such line dropped before, without lines)</numerusform>
            <numerusform>(%n more such lines dropped before, without lines)</numerusform>
        </translation>
    </message>
</context>
</TS>
