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
<context>
    <name>OneBlock</name>
    <message>
        <location filename="../src/schedule/oneblock.ui" line="14"/>
        <source>One Block</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schedule/oneblock.ui" line="38"/>
        <source>Start Pos.</source>
        <translation>開始位置</translation>
    </message>
    <message>
        <location filename="../src/schedule/oneblock.ui" line="51"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Start(End) position of a node.&lt;/p&gt;&lt;p&gt;The value can be either absorute one or relative one to the absorption edge.&lt;/p&gt;&lt;p&gt;The relative value is anoted by &apos;R&apos; like &apos;R-100&apos;, &apos;R+100&apos;, and &apos;R1000&apos;.&lt;/p&gt;&lt;p&gt;The description &apos;R+&apos; and &apos;R&apos; mean the same.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;ノードの開始(終了)位置です。&lt;/p&gt;&lt;p&gt;値は絶対値でも、吸収端からの相対値でも指定できます。&lt;/p&gt;&lt;p&gt;相対値は 'R-100'、'R+100'、'R1000' のように 'R' を付けて表します。&lt;/p&gt;&lt;p&gt;'R+' と 'R' は同じ意味です。&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <location filename="../src/schedule/oneblock.ui" line="58"/>
        <source>Points</source>
        <translation>点数</translation>
    </message>
    <message>
        <location filename="../src/schedule/oneblock.ui" line="71"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&apos;Steps&apos; is the number of the points in the node, while &apos;Delta&apos; is diffrence between two sequential steps in the node.&lt;/p&gt;&lt;p&gt;The &apos;Steps&apos; and &apos;Delta&apos; can not be decided independently, since&lt;/p&gt;&lt;p&gt;when one of &apos;Steps&apos; and &apos;Delta&apos; is selected, another value can be automatically decided,&lt;/p&gt;&lt;p&gt;like as &amp;quot;Delta = ( End - Start ) / Steps&amp;quot; or &amp;quot;Steps = (End - Start) / Delta&amp;quot;.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;'点数' はノード内の測定点の数、'刻み幅' はノード内で隣り合う2点の間隔です。&lt;/p&gt;&lt;p&gt;'点数' と '刻み幅' は独立には決められません。&lt;/p&gt;&lt;p&gt;一方を入力すると、もう一方は自動的に決まります。&lt;/p&gt;&lt;p&gt;&amp;quot;刻み幅 = ( 終了 - 開始 ) / 点数&amp;quot; または &amp;quot;点数 = ( 終了 - 開始 ) / 刻み幅&amp;quot; の関係です。&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <location filename="../src/schedule/oneblock.ui" line="78"/>
        <source>delta</source>
        <translation>刻み幅</translation>
    </message>
    <message>
        <location filename="../src/schedule/oneblock.ui" line="91"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&apos;Steps&apos; is the number of the points in the node, while &apos;Delta&apos; is diffrence between two sequential steps in the node.&lt;/p&gt;&lt;p&gt;The &apos;Steps&apos; and &apos;Delta&apos; can not be decided independently, since&lt;/p&gt;&lt;p&gt;when one of &apos;Steps&apos; and &apos;Delta&apos; is selected, another value can be automatically decided,&lt;/p&gt;&lt;p&gt;like as &amp;quot;Delta = ( End - Start ) / Steps&amp;quot; or &amp;quot;Steps = (End - Start) / Delta&amp;quot;.&lt;/p&gt;&lt;p&gt;&lt;br/&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;'点数' はノード内の測定点の数、'刻み幅' はノード内で隣り合う2点の間隔です。&lt;/p&gt;&lt;p&gt;'点数' と '刻み幅' は独立には決められません。&lt;/p&gt;&lt;p&gt;一方を入力すると、もう一方は自動的に決まります。&lt;/p&gt;&lt;p&gt;&amp;quot;刻み幅 = ( 終了 - 開始 ) / 点数&amp;quot; または &amp;quot;点数 = ( 終了 - 開始 ) / 刻み幅&amp;quot; の関係です。&lt;/p&gt;&lt;p&gt;&lt;br/&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
</context>
<context>
    <name>ConnectStat</name>
    <message>
        <source>Disconnected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Stars</name>
    <message>
        <source>Stars Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stars:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name on Stares</source>
        <translation>STARS上の名前</translation>
    </message>
    <message>
        <source>Key File Name</source>
        <translation>キーファイル名</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>接続先</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>ポート</translation>
    </message>
    <message>
        <source>Action</source>
        <translation>動作</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状態</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
