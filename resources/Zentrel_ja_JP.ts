<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP" sourcelanguage="en">
<context>
    <name>FileSelect</name>
    <message>
        <location filename="../src/widgets/fileselect.ui" line="14"/>
        <source>File Select</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/widgets/fileselect.ui" line="32"/>
        <source>Select</source>
        <translation>選択</translation>
    </message>
</context>
<context>
    <name>LogArea</name>
    <message>
        <location filename="../src/widgets/logarea.ui" line="14"/>
        <source>Log Area</source>
        <translation>ログ表示</translation>
    </message>
    <message>
        <location filename="../src/widgets/logarea.ui" line="107"/>
        <source>Write To</source>
        <translation>記録する</translation>
    </message>
    <message>
        <location filename="../src/widgets/logarea.ui" line="123"/>
        <source>Keep at End</source>
        <translation>最終行維持</translation>
    </message>
    <message>
        <location filename="../src/widgets/logarea.ui" line="133"/>
        <source>Verbose</source>
        <translation>詳細も表示</translation>
    </message>
</context>
</TS>
