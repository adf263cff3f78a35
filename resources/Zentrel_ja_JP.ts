<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP" sourcelanguage="en">
<context>
    <name>Body</name>
    <message>
        <location filename="../src/schedule/body.ui"/>
        <source>Zentrel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schedule/body.ui"/>
        <source>Show Log</source>
        <translation>ログ表示</translation>
    </message>
    <message>
        <location filename="../src/schedule/body.ui"/>
        <source>Show Stars Stat</source>
        <translation>Stars状態表示</translation>
    </message>
    <message>
        <location filename="../src/schedule/body.ui"/>
        <source>Resume</source>
        <translation>再開</translation>
    </message>
    <message>
        <location filename="../src/schedule/body.ui"/>
        <source>Next</source>
        <translation>次から</translation>
    </message>
    <message>
        <location filename="../src/schedule/body.ui"/>
        <source>This(here)</source>
        <translation>この測定(途中から)</translation>
    </message>
    <message>
        <location filename="../src/schedule/body.ui"/>
        <source>This(Begin)</source>
        <translation>この測定(最初から)</translation>
    </message>
    <message>
        <location filename="../src/schedule/body.ui"/>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <location filename="../src/schedule/body.ui"/>
        <source>-</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schedule/body.ui"/>
        <source>Start</source>
        <translation>開始</translation>
    </message>
    <message>
        <location filename="../src/schedule/body.ui"/>
        <source>Show Stars Log.</source>
        <translation>Starsログ表示</translation>
    </message>
    <message>
        <location filename="../src/schedule/body.ui"/>
        <source>Show Exec. Stat.</source>
        <translation>実行状態表示</translation>
    </message>
    <message>
        <location filename="../src/schedule/body.ui"/>
        <source>Select Schedule (CSV)</source>
        <translation>スケジュール選択 (CSV)</translation>
    </message>
    <message>
        <location filename="../src/schedule/body.ui"/>
        <source>Load</source>
        <translation>読込</translation>
    </message>
    <message>
        <location filename="../src/schedule/body.ui"/>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <location filename="../src/schedule/body.ui"/>
        <source>Clear on Load</source>
        <translation>読込時にクリア</translation>
    </message>
    <message>
        <location filename="../src/schedule/body.ui"/>
        <source>Check</source>
        <translation>チェック</translation>
    </message>
    <message>
        <location filename="../src/schedule/body.ui"/>
        <source>Edit Line</source>
        <translation>行編集</translation>
    </message>
    <message>
        <location filename="../src/schedule/body.ui"/>
        <source>New Top</source>
        <translation>先頭に新規</translation>
    </message>
    <message>
        <location filename="../src/schedule/body.ui"/>
        <source>New Bottom</source>
        <translation>末尾に新規</translation>
    </message>
    <message>
        <location filename="../src/schedule/body.ui"/>
        <source>Show Cut Buffer</source>
        <translation>カットバッファ表示</translation>
    </message>
    <message>
        <location filename="../src/schedule/body.ui"/>
        <source>Come Back at Bottom</source>
        <translation>末尾に戻す</translation>
    </message>
    <message>
        <location filename="../src/schedule/body.ui"/>
        <source>Clear</source>
        <translation>クリア</translation>
    </message>
    <message>
        <location filename="../src/schedule/bodytargetlink.cpp"/>
        <source>Not connected to Stars.</source>
        <translation>Starsに接続されていません。</translation>
    </message>
    <message>
        <location filename="../src/schedule/bodytargetlink.cpp"/>
        <source>Dravik is not connected.</source>
        <translation>Dravikが接続されていません。</translation>
    </message>
    <message>
        <location filename="../src/schedule/bodytargetlink.cpp"/>
        <source>Some invalid values are in the Schedule.</source>
        <translation>スケジュールに不正な値があります。</translation>
    </message>
    <message>
        <location filename="../src/schedule/bodytargetlink.cpp"/>
        <source>An answer to GetBlockNum from %1, not the target, was ignored: %2</source>
        <translation>ターゲットではない %1 からの GetBlockNum への応答を無視しました: %2</translation>
    </message>
    <message numerus="yes">
        <location filename="../src/schedule/bodytargetlink.cpp"/>
        <source>(%n more such answer(s) ignored before, without lines)</source>
        <translation>
            <numerusform>(これより前に同様の応答 %n 件を個別に記録せず無視しました)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../src/schedule/body.cpp"/>
        <source>%n entries checked: %1 with errors, %2 with warnings.</source>
        <translation>
            <numerusform>%n 件のエントリーを確認しました: エラーあり %1 件、警告あり %2 件。</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../src/schedule/body.cpp"/>
        <source>The first entry with an error is No. %1.</source>
        <translation>エラーのある最初のエントリーは No. %1 です。</translation>
    </message>
    <message>
        <location filename="../src/schedule/body.cpp"/>
        <source>Cannot read the schedule file [%1].</source>
        <translation>スケジュールファイル [%1] を読み込めません。</translation>
    </message>
    <message>
        <location filename="../src/schedule/body.cpp"/>
        <source>Cannot write the schedule file [%1].</source>
        <translation>スケジュールファイル [%1] に書き込めません。</translation>
    </message>
    <message numerus="yes">
        <location filename="../src/schedule/bodytargetlink.cpp"/>
        <source>Connected to Stars again: %n command(s) were not sent while the connection was down.</source>
        <translation>
            <numerusform>Starsに再接続しました: 接続が切れている間にコマンド %n 個が送信されませんでした。</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../src/schedule/bodytargetlink.cpp"/>
        <source>Not connected to Stars: [%1] was not sent; no command is sent until the connection returns.</source>
        <translation>Starsに接続していません: [%1] は送信されませんでした。接続が戻るまでコマンドは送信されません。</translation>
    </message>
    <message>
        <location filename="../src/schedule/bodytargetlink.cpp"/>
        <source>**** Er: %1</source>
        <translation>**** Er: %1</translation>
    </message>
    <message>
        <location filename="../src/schedule/body.cpp"/>
        <source>No. %1: %2</source>
        <translation>No. %1: %2</translation>
    </message>
    <message>
        <location filename="../src/schedule/body.cpp"/>
        <source>Problems with block files, the crystal&apos;s reach or data files: %1</source>
        <translation>ブロックファイル・結晶の範囲・データファイルの問題: %1 件</translation>
    </message>
    <message>
        <location filename="../src/schedule/body.cpp"/>
        <source>... and %1 more; the rehearsal&apos;s report lists every one.</source>
        <translation>... ほか %1 件。すべてはリハーサルの報告にあります。</translation>
    </message>
    <message numerus="yes">
        <location filename="../src/schedule/body.cpp"/>
        <source>%n row(s) read from [%1]; entries in the list: %2, with errors: %3, with warnings: %4.</source>
        <translation>
            <numerusform>%n 行を [%1] から読みました。リストのエントリー: %2 件、エラーあり: %3 件、警告あり: %4 件。</numerusform>
        </translation>
    </message>
</context>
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
    <name>LayoutFrame</name>
    <message>
        <location filename="../src/schedule/layoutframe.ui"/>
        <source>Cut Buffer</source>
        <translation type="unfinished"></translation>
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
    <name>QObject</name>
    <message>
        <location filename="../src/schedule/body.cpp"/>
        <source>Select Meas. Schedule</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schedule/body.cpp"/>
        <source>csv (*.csv)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schedule/body.cpp"/>
        <source>any (*, *.*)</source>
        <translation>すべて (*, *.*)</translation>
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
    <message>
        <source>Reconnecting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ScheduleChecks</name>
    <message>
        <source>Its blocks come from a block file, but none is named.</source>
        <translation>ブロックをブロックファイルから読む設定ですが、ファイル名がありません。</translation>
    </message>
    <message>
        <source>Block file [%1] is not there.</source>
        <translation>ブロックファイル [%1] がありません。</translation>
    </message>
    <message>
        <source>Block file [%1] is not there: a relative name is taken from the working directory [%2].</source>
        <translation>ブロックファイル [%1] がありません: 相対パスの名前は作業ディレクトリ [%2] から探します。</translation>
    </message>
    <message>
        <source>Block file [%1] cannot be read: %2.</source>
        <translation>ブロックファイル [%1] を読めません: %2。</translation>
    </message>
    <message>
        <source>Block file [%1] holds no blocks for a %2 scan, so the entry measures the blocks it shows.</source>
        <translation>ブロックファイル [%1] には %2 スキャンのブロックがないため、エントリーに表示中のブロックで測定します。</translation>
    </message>
    <message>
        <source>the monochromator crystal</source>
        <translation>分光結晶</translation>
    </message>
    <message>
        <source>Block %1 starts at %2 eV</source>
        <translation>ブロック %1 の始点 %2 eV</translation>
    </message>
    <message>
        <source>Block %1 ends at %2 eV</source>
        <translation>ブロック %1 の終点 %2 eV</translation>
    </message>
    <message>
        <source>%1, outside the range of crystal %2 (%3 to %4 eV): the monochromator cannot reach its angle.</source>
        <translation>%1 は結晶 %2 の範囲 (%3 〜 %4 eV) の外です: 分光器はその角度に届きません。</translation>
    </message>
    <message>
        <source>%1, below %2 eV, the lowest energy %3 reflects (at 90 degrees): it has no angle.</source>
        <translation>%1 は %3 が反射できる最低エネルギー %2 eV (90 度) より下です: 対応する角度がありません。</translation>
    </message>
    <message>
        <source>Data files already on disk are not looked for: set %1 in the configuration to the folder the target writes them into.</source>
        <translation>既存のデータファイルは確認していません: 設定ファイルの %1 に、ターゲットがデータを書き込むフォルダーを指定してください。</translation>
    </message>
    <message>
        <source>The data folder [%1] (%2) cannot be read: data files already there are not looked for.</source>
        <translation>データフォルダー [%1] (%2) を読めません: 既存のデータファイルは確認していません。</translation>
    </message>
    <message>
        <source>Data files already on disk are looked for in [%1].</source>
        <translation>既存のデータファイルを [%1] で確認しました。</translation>
    </message>
    <message>
        <source>Data file [%1] is also written by entry %2.</source>
        <translation>データファイル [%1] はエントリー %2 も書き込みます。</translation>
    </message>
    <message>
        <source>Data file [%1] is already there: %2.</source>
        <translation>データファイル [%1] は既にあります: %2。</translation>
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
        <translation type="unfinished"></translation>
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
    <message>
        <source>msg from stars[%1]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connected To Stars</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>opening key file [%1]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t open key file [%1]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>I have no key to exchange with Stars.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>sending key [%1][%2]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>---- Snd %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reconnection to Stars stopped</source>
        <translation>Starsへの再接続を中止しました</translation>
    </message>
    <message>
        <source>no connection within %1 s</source>
        <translation>%1 秒以内に接続できませんでした</translation>
    </message>
    <message>
        <source>no challenge from the server within %1 s</source>
        <translation>%1 秒以内にサーバーからチャレンジが届きませんでした</translation>
    </message>
    <message>
        <source>no answer to the key within %1 s</source>
        <translation>%1 秒以内にキーへの応答がありませんでした</translation>
    </message>
    <message>
        <source>Reconnection to Stars failed (try %1): %2. Next try in %3 s.</source>
        <translation>Starsへの再接続に失敗しました（%1 回目）: %2。%3 秒後に再試行します。</translation>
    </message>
    <message>
        <source>Can&apos;t connect to Stars at [%1]: %2</source>
        <translation>Stars [%1] に接続できません: %2</translation>
    </message>
    <message>
        <source>Connection to Stars lost: %1. Reconnecting in %2 s.</source>
        <translation>Starsとの接続が切れました: %1。%2 秒後に再接続します。</translation>
    </message>
    <message>
        <source>no key in [%1]</source>
        <translation>[%1] にキーがありません</translation>
    </message>
    <message>
        <source>the server refused the key: %1</source>
        <translation>サーバーがキーを拒否しました: %1</translation>
    </message>
    <message>
        <location filename="../src/stars/stars.cpp"/>
        <source>A line from Stars of %1 bytes, longer than %2, was dropped.</source>
        <translation>Stars からの %1 バイトの行は %2 バイトを超えるため破棄しました。</translation>
    </message>
    <message numerus="yes">
        <location filename="../src/stars/stars.cpp"/>
        <source>(%n more such line(s) dropped before, without lines)</source>
        <translation>
            <numerusform>(これより前に同様の行 %n 行を個別に記録せず破棄しました)</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../src/stars/stars.cpp"/>
        <source>Can&apos;t connect to Stars at [%1]: %2. Next try in %3 s.</source>
        <translation>Stars [%1] に接続できません: %2。%3 秒後に再試行します。</translation>
    </message>
</context>
<context>
    <name>ScheduleEdit</name>
    <message>
        <source>Schedule Editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>In.U.</source>
        <translation>上挿入</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>複製</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>切取</translation>
    </message>
    <message>
        <source>In.D.</source>
        <translation>下挿入</translation>
    </message>
    <message>
        <source>E.</source>
        <translation>エラー</translation>
    </message>
    <message>
        <source>W.</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Exec</source>
        <translation>実行</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Either one is necessary.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;どちらか一方が必要です。&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Holder No.</source>
        <translation>ホルダー番号</translation>
    </message>
    <message>
        <source>Req. (Eiter)</source>
        <translation>必須 (どちらか)</translation>
    </message>
    <message>
        <source>Sample ID</source>
        <translation>試料ID</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;To identify the sample to beam line staff.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;ビームラインスタッフが試料を識別するためのものです。&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>S001</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Target Element is necessary, while proper Edge is selected for the element whenblank.&lt;/p&gt;&lt;p&gt;Target Element can be specified by name, like as &apos;Cu&apos;, or number, like as &apos;29&apos; for Cu.&lt;/p&gt;&lt;p&gt;Target Edge can be specified by name, &apos;K&apos;, &apos;L1&apos;, &apos;L2&apos;, or &apos;L3&apos;, or number 0, 1, 2, or 3 for K, L1, L2, or L3, respectively.&lt;/p&gt;&lt;p&gt;&lt;br/&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;測定元素は必須です。吸収端は空欄のとき元素に合ったものが選ばれます。&lt;/p&gt;&lt;p&gt;測定元素は &apos;Cu&apos; のような元素記号か、Cu なら &apos;29&apos; のような原子番号で指定できます。&lt;/p&gt;&lt;p&gt;吸収端は &apos;K&apos;、&apos;L1&apos;、&apos;L2&apos;、&apos;L3&apos; の名前か、それぞれ 0、1、2、3 の番号で指定できます。&lt;/p&gt;&lt;p&gt;&lt;br/&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Target Element is necessary, while proper Edge is selected for the element whenblank.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;測定元素は必須です。吸収端は空欄のとき元素に合ったものが選ばれます。&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Target Elm.</source>
        <translation>測定元素</translation>
    </message>
    <message>
        <source>Cu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Req.</source>
        <translation>必須</translation>
    </message>
    <message>
        <source>Target Edge</source>
        <translation>吸収端</translation>
    </message>
    <message>
        <source>Opt.</source>
        <translation>任意</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;A Series of file name is automatically generated when blank.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;空欄のときは連番のファイル名が自動で付けられます。&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>File Name</source>
        <translation>ファイル名</translation>
    </message>
    <message>
        <source>Cu-0001.dat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opt. (Gen. Auto)</source>
        <translation>任意 (自動生成)</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;The message is written in Meas. File as a comment.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;この文は測定ファイルにコメントとして書き込まれます。&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Sample Description/Comment</source>
        <translation>試料の説明/コメント</translation>
    </message>
    <message>
        <source>Cu Reference</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Select reference sample by name or ID if necessary.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;必要なら参照試料を名前かIDで指定します。&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Ref. Sample</source>
        <translation>参照試料</translation>
    </message>
    <message>
        <source>Opt. (Foil)</source>
        <translation>任意 (箔)</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Meas. Dark :&lt;/p&gt;&lt;p&gt;&apos;-&apos; : Depending on situations&lt;/p&gt;&lt;p&gt;&apos;Y&apos; : In Any case&lt;/p&gt;&lt;p&gt;&apos;N&apos; : Never &lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;ダーク測定 :&lt;/p&gt;&lt;p&gt;&apos;-&apos; : 状況に応じて&lt;/p&gt;&lt;p&gt;&apos;Y&apos; : 必ず行う&lt;/p&gt;&lt;p&gt;&apos;N&apos; : 行わない&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>M. Dark</source>
        <translation>ダーク測定</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Tuning :&lt;/p&gt;&lt;p&gt;&apos;-&apos; : Depending on situations&lt;/p&gt;&lt;p&gt;&apos;Y&apos; : In Any case&lt;/p&gt;&lt;p&gt;&apos;N&apos; : Never &lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;チューニング :&lt;/p&gt;&lt;p&gt;&apos;-&apos; : 状況に応じて&lt;/p&gt;&lt;p&gt;&apos;Y&apos; : 必ず行う&lt;/p&gt;&lt;p&gt;&apos;N&apos; : 行わない&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Tuning</source>
        <translation>チューニング</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;As default, a proper Crystal is selected for the target.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;既定では測定対象に合った分光結晶が選ばれます。&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Mono. Cryst.</source>
        <translation>分光結晶</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;As default, scan-type is &apos;Quick&apos; and meas-mode is &apos;Trans&apos;.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;既定ではスキャン方式は &apos;Quick&apos;、測定モードは &apos;Trans&apos; です。&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Scan Type</source>
        <translation>スキャン方式</translation>
    </message>
    <message>
        <source>Opt. (Q.)</source>
        <translation>任意 (Q.)</translation>
    </message>
    <message>
        <source>Meas. Mode</source>
        <translation>測定モード</translation>
    </message>
    <message>
        <source>Opt. (T.)</source>
        <translation>任意 (T.)</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;There are 3 ways to setup measurement block.&lt;/p&gt;&lt;p&gt;1. Standard : Select standard setup from XAFS/XANES/EXAFS.&lt;/p&gt;&lt;p&gt;2. Def. File : Select a block-definition file.&lt;/p&gt;&lt;p&gt;3. Def. User : Set up measurement block parameters here. &lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;測定ブロックの設定方法は3通りあります。&lt;/p&gt;&lt;p&gt;1. 標準 : XAFS/XANES/EXAFS から標準設定を選びます。&lt;/p&gt;&lt;p&gt;2. 定義ファイル : ブロック定義ファイルを選びます。&lt;/p&gt;&lt;p&gt;3. ユーザー定義 : ここで測定ブロックのパラメータを設定します。&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Block Def. Type</source>
        <translation>ブロック定義方法</translation>
    </message>
    <message>
        <source>Opt. (S.)</source>
        <translation>任意 (S.)</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;XAFS : Meas. as wide as EXAFS with fine steps in XANES region.&lt;/p&gt;&lt;p&gt;XANES : Meas. in XANES region.&lt;/p&gt;&lt;p&gt;EXAFS : Meas as wide as EXAFS and not with so fine step around the absorption edge. &lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;XAFS : EXAFS 領域まで広く、XANES 領域は細かいステップで測定します。&lt;/p&gt;&lt;p&gt;XANES : XANES 領域を測定します。&lt;/p&gt;&lt;p&gt;EXAFS : EXAFS 領域まで広く、吸収端付近もあまり細かくないステップで測定します。&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Std. Type</source>
        <translation>標準の種類</translation>
    </message>
    <message>
        <source>Opt.(XAFS)</source>
        <translation>任意 (XAFS)</translation>
    </message>
    <message>
        <source>Def. File</source>
        <translation>定義ファイル</translation>
    </message>
    <message>
        <source>MyBlock.prm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opt./Req.</source>
        <translation>任意/必須</translation>
    </message>
    <message>
        <source>Sel.</source>
        <translation>選択</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Block definition file is written with user defined block parameters.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;ユーザー定義のブロックパラメータでブロック定義ファイルを書き出します。&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Meas. time in sec.&lt;/p&gt;&lt;p&gt;Multi-numbers can be written like as &amp;quot;1, 1, 5, 10&amp;quot; for multi-blocks.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;測定時間 (秒)。&lt;/p&gt;&lt;p&gt;複数ブロックには &amp;quot;1, 1, 5, 10&amp;quot; のように複数の数値を書けます。&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Meas. Time(s)</source>
        <translation>測定時間(秒)</translation>
    </message>
    <message>
        <source>1,1,1,1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opt. (1/300)</source>
        <translation>任意 (1/300)</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;&lt;br/&gt;&lt;p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blocks</source>
        <translation>ブロック数</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>単位</translation>
    </message>
    <message>
        <source>to Abs.</source>
        <translation>絶対値へ</translation>
    </message>
    <message>
        <source>to Rel.</source>
        <translation>相対値へ</translation>
    </message>
    <message>
        <source>Holder No. must be specified.</source>
        <translation>ホルダー番号を指定してください。</translation>
    </message>
    <message>
        <source>Target Element must be specified.</source>
        <translation>測定元素を指定してください。</translation>
    </message>
    <message>
        <source>Sample ID is not specified.</source>
        <translation>試料IDが指定されていません。</translation>
    </message>
    <message>
        <source>Target Edge is not specified.</source>
        <translation>吸収端が指定されていません。</translation>
    </message>
    <message>
        <source>Data File Nmae is not specified.</source>
        <translation>データファイル名が指定されていません。</translation>
    </message>
    <message>
        <source>Target Edge %1 of %2 has no energy.</source>
        <translation>%2 の吸収端 %1 にはエネルギーがありません。</translation>
    </message>
    <message>
        <source>Target Edge energy (%1 eV) is out of the range of the crystals.</source>
        <translation>吸収端のエネルギー (%1 eV) はどの分光結晶の範囲にもありません。</translation>
    </message>
    <message>
        <source>Block %1: Points must be a positive whole number.</source>
        <translation>ブロック %1: 点数は正の整数でなければなりません。</translation>
    </message>
    <message>
        <source>Block %1: Delta must be a number.</source>
        <translation>ブロック %1: 刻み幅は数値でなければなりません。</translation>
    </message>
    <message>
        <source>Block %1: the start cannot be reached by the crystal.</source>
        <translation>ブロック %1: 開始位置には分光結晶で到達できません。</translation>
    </message>
    <message>
        <source>Block %1: the end cannot be reached by the crystal.</source>
        <translation>ブロック %1: 終了位置には分光結晶で到達できません。</translation>
    </message>
    <message>
        <source>Block file &quot;%1&quot; is not saved: a position cannot be reached by the crystal and has no angle in deg.</source>
        <translation>ブロック定義ファイル &quot;%1&quot; は保存されませんでした: 分光結晶で到達できない位置があり、deg で表せません。</translation>
    </message>
    <message>
        <source>No. Erros</source>
        <translation>エラーはありません</translation>
    </message>
    <message>
        <source>No. Warnings</source>
        <translation>警告はありません</translation>
    </message>
    <message>
        <source>Block file [%1] is a 9809 data file: no blocks are read from it, so the entry measures the blocks it shows.</source>
        <translation>ブロックファイル [%1] は 9809 データファイルです。ブロックは読み込まれず、エントリーに表示中のブロックで測定します。</translation>
    </message>
    <message>
        <location filename="../src/schedule/scheduleedit.cpp"/>
        <source>Block %1: Points must not be more than %2.</source>
        <translation>ブロック %1: 点数は %2 以下にしてください。</translation>
    </message>
</context>
<context>
    <name>Exec</name>
    <message>
        <source>Initialize</source>
        <translation>前準備中</translation>
    </message>
    <message>
        <source>Selecting Edge</source>
        <translation>吸収端選択中</translation>
    </message>
    <message>
        <source>Move Mono. and S. Holder</source>
        <translation>分光器/試料移動中</translation>
    </message>
    <message>
        <source>Selecting Quick/Step Mode</source>
        <translation>クイック/ステップ選択中</translation>
    </message>
    <message>
        <source>Setting File-Name / Comments</source>
        <translation>ファイル名/コメント設定中</translation>
    </message>
    <message>
        <source>Setting Block Params</source>
        <translation>ブロック設定中</translation>
    </message>
    <message>
        <source>Setting Meas. Time</source>
        <translation>測定時間設定中</translation>
    </message>
    <message>
        <source>Measuring Dark</source>
        <translation>ダーク測定中</translation>
    </message>
    <message>
        <source>In Meas.</source>
        <translation>XAFS測定中</translation>
    </message>
    <message>
        <source>One Meas. End</source>
        <translation>一測定終了</translation>
    </message>
    <message>
        <source>Not In Exec</source>
        <translation>待機中(非実行中)</translation>
    </message>
    <message>
        <source>ExecP = %1, new Start = %2, old Start = %3</source>
        <translation>ExecP = %1, 新開始位置 = %2, 旧開始位置 = %3</translation>
    </message>
    <message>
        <source>ExecP = %1, new Holder = %2, old Holder = %3</source>
        <translation>ExecP = %1, 新ホルダー = %2, 旧ホルダー = %3</translation>
    </message>
    <message>
        <source>ExecP = %1, %2: Block Def. Type &quot;%3&quot; has no block commands; its blocks were not sent.</source>
        <translation>ExecP = %1, %2: ブロック定義タイプ「%3」にはブロックのコマンドがないため、ブロックは送られませんでした。</translation>
    </message>
    <message>
        <source>Block file [%1] cannot be read.</source>
        <translation>ブロック定義ファイル [%1] を読めません。</translation>
    </message>
    <message>
        <source>ICGases Changing.
The Target Edge is changing (from %1-%2 to %3-%4).
Do any action for that.
Then Click Ok.</source>
        <translation>イオンチェンバーのガス交換。
測定する吸収端が変わります(%1-%2 から %3-%4 へ)。
必要な作業をしてください。
その後 OK を押してください。</translation>
    </message>
    <message>
        <source>Higher Order Cut Mirror Mode Should Change
from Mode %1(%2[eV]-%3[eV]) to Mode %4(%5[eV]-%6[eV]).
Do any action for that.
Then Click Ok.</source>
        <translation>高次光カットミラーのモードを変えてください
モード %1(%2[eV]-%3[eV]) から モード %4(%5[eV]-%6[eV]) へ。
必要な作業をしてください。
その後 OK を押してください。</translation>
    </message>
    <message>
        <source>Monochromator Mode Should Change
from Mode %1(%2[eV]-%3[eV]) to Mode %4(%5[eV]-%6[eV]).
Do any action for that.
Then Click Ok.</source>
        <translation>分光器のモードを変えてください
モード %1(%2[eV]-%3[eV]) から モード %4(%5[eV]-%6[eV]) へ。
必要な作業をしてください。
その後 OK を押してください。</translation>
    </message>
    <message>
        <location filename="../src/exec/exec.cpp"/>
        <source>The target answered GetBlockNum with %1: an entry has at most %2 blocks.</source>
        <translation>ターゲットが GetBlockNum に %1 と答えました。エントリーのブロックは最大 %2 個です。</translation>
    </message>
    <message>
        <source>The entry the run stopped at is no longer in the schedule: Resume does nothing. Put it back, or press Start to run the schedule from its beginning.</source>
        <translation>中断したエントリがスケジュールにありません: 再開は行いません。エントリを戻すか、Start で最初から実行してください。</translation>
    </message>
    <message>
        <source>Internal error: stage %1 went on to stage %2.</source>
        <translation>内部エラー: 段階 %1 から段階 %2 に進みました。</translation>
    </message>
    <message>
        <source>ExecP = %1, %2: block file [%3] is a 9809 data file: no blocks are read from it; the blocks shown are sent.</source>
        <translation>ExecP = %1, %2: ブロックファイル [%3] は 9809 データファイルです: ブロックは読み込まれず、表示中のブロックを送ります。</translation>
    </message>
    <message>
        <source>The target refused %1: %2</source>
        <translation>測定プログラムが %1 を拒否しました: %2</translation>
    </message>
    <message>
        <source>Pass %1 of %2 begins.</source>
        <translation>第 %1 巡 (全 %2 巡) を始めます。</translation>
    </message>
    <message>
        <source>Pass %1 begins (until stopped).</source>
        <translation>第 %1 巡を始めます (停止するまで繰り返し)。</translation>
    </message>
    <message>
        <location filename="../src/exec/exec.cpp"/>
        <source>Block file [%1] cannot be read: a relative name is taken from the working directory [%2].</source>
        <translation>ブロックファイル [%1] を読み込めません: 相対パスは作業ディレクトリ [%2] から探します。</translation>
    </message>
</context>
<context>
    <name>ExecCtrl</name>
    <message>
        <source>Frame</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Target is Ready</source>
        <translation>ターゲット準備完了</translation>
    </message>
    <message>
        <source>In XAFS Meas</source>
        <translation>XAFS測定中</translation>
    </message>
    <message>
        <source>Monochromator is Changing</source>
        <translation>分光器モード変更中</translation>
    </message>
    <message>
        <source>IC Gases Changing</source>
        <translation>ICガス交換中</translation>
    </message>
    <message>
        <source>Sample Holder is Moving</source>
        <translation>試料ホルダー移動中</translation>
    </message>
    <message>
        <source>Dark is in Meas</source>
        <translation>ダーク測定中</translation>
    </message>
    <message>
        <source>Busy Asking Block Num</source>
        <translation>ブロック数問合せ中</translation>
    </message>
    <message>
        <source>Err Remote</source>
        <translation>リモートエラー</translation>
    </message>
    <message>
        <source>Main Th is Moving</source>
        <translation>分光器角度移動中</translation>
    </message>
    <message>
        <source>Err In Starting XAFS Meas</source>
        <translation>XAFS測定開始エラー</translation>
    </message>
    <message>
        <source>Higer Order Cut is Changing</source>
        <translation>高次光カット変更中</translation>
    </message>
    <message>
        <source>Err Sample Holder Move</source>
        <translation>試料ホルダー移動エラー</translation>
    </message>
    <message>
        <source>Err Starting XAFS Meas Msg will be here</source>
        <translation>XAFS測定開始エラーの内容がここに表示されます</translation>
    </message>
    <message>
        <source>Err Remote Msg will be here.</source>
        <translation>リモートエラーの内容がここに表示されます。</translation>
    </message>
    <message>
        <source>The run waits until the set-up prompts are answered with OK in the prompt window.</source>
        <translation>セットアップ変更の確認ウィンドウで OK が押されるまで、測定は待機しています。</translation>
    </message>
</context>
<context>
    <name>Prompter</name>
    <message>
        <source>Prompter</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Prompt</name>
    <message>
        <source>Prompt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prompt Msg.</source>
        <translation>メッセージ</translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ListChange</name>
    <message>
        <source>New Top</source>
        <translation>先頭に新規</translation>
    </message>
    <message>
        <source>New Bottom</source>
        <translation>末尾に新規</translation>
    </message>
    <message>
        <source>In.U.</source>
        <translation>上挿入</translation>
    </message>
    <message>
        <source>In.D.</source>
        <translation>下挿入</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>複製</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>切取</translation>
    </message>
    <message>
        <source>Come Back at Bottom</source>
        <translation>末尾に戻す</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>クリア</translation>
    </message>
    <message>
        <source>Load %1</source>
        <translation>%1 の読込</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>移動</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>元に戻す</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>やり直し</translation>
    </message>
    <message>
        <source>Undo %1 (%2)</source>
        <translation>「%1」を元に戻す (%2)</translation>
    </message>
    <message>
        <source>Redo %1 (%2)</source>
        <translation>「%1」をやり直す (%2)</translation>
    </message>
</context>
<context>
    <name>CloseQuestions</name>
    <message>
        <source>Closing the window stops the run as Stop does, and ends the program. Stop the run and close?</source>
        <translation>ウィンドウを閉じると、停止ボタンと同じように測定を停止し、プログラムを終了します。測定を停止して閉じますか?</translation>
    </message>
    <message>
        <source>Stop the Run and Close</source>
        <translation>測定を停止して閉じる</translation>
    </message>
    <message>
        <source>Keep Running</source>
        <translation>測定を続ける</translation>
    </message>
    <message>
        <source>A run is under way (entry %1).</source>
        <translation>測定の実行中です (エントリー %1)。</translation>
    </message>
    <message>
        <source>The schedule has changes that are not saved.</source>
        <translation>スケジュールに保存されていない変更があります。</translation>
    </message>
    <message>
        <source>Save them before closing?</source>
        <translation>閉じる前に保存しますか?</translation>
    </message>
    <message>
        <source>A run is under way.</source>
        <translation>測定の実行中です。</translation>
    </message>
    <message>
        <source>Save them into [%1] before closing?</source>
        <translation>閉じる前に [%1] に保存しますか?</translation>
    </message>
</context>
<context>
    <name>ScanLayout</name>
    <message>
        <source>%1 s for the sweep, %2 s per point</source>
        <translation>掃引 %1 秒、1 点あたり %2 秒</translation>
    </message>
    <message>
        <source>%1 s per point</source>
        <translation>1 点あたり %1 秒</translation>
    </message>
    <message>
        <source>Block %1: %2 to %3 %4, %5 points, delta %6 %4, %7, %8 in all</source>
        <translation>ブロック %1: %2 〜 %3 %4、%5 点、刻み %6 %4、%7、合計 %8</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 秒</translation>
    </message>
    <message>
        <source>%1 min %2 s</source>
        <translation>%1 分 %2 秒</translation>
    </message>
    <message>
        <source>%1 h %2 min</source>
        <translation>%1 時間 %2 分</translation>
    </message>
</context>
<context>
    <name>ScanLayoutView</name>
    <message>
        <source>(cut buffer)</source>
        <translation>(カットバッファ)</translation>
    </message>
    <message>
        <source>No. %1</source>
        <translation>No. %1</translation>
    </message>
    <message>
        <source>%1  %2  %3 %4, edge at %5 %6  |  %7, blocks: %8  |  measurement alone: about %9</source>
        <translation>%1  %2  %3 %4、吸収端 %5 %6  |  %7、ブロック: %8  |  測定のみ: 約 %9</translation>
    </message>
    <message>
        <source>Click into an entry to see its scan layout.</source>
        <translation>エントリーをクリックすると、そのスキャン配置を表示します。</translation>
    </message>
    <message>
        <source>Positions the crystal cannot reach, not drawn: %1</source>
        <translation>結晶が届かない位置 (描画していません): %1</translation>
    </message>
    <message>
        <source>Band height: point density; shade: time per point. Drag a handle to move a node.</source>
        <translation>帯の高さ: 点の密度、濃さ: 1 点あたりの時間。ハンドルをドラッグすると節点が動きます。</translation>
    </message>
    <message>
        <source>Band height: point density; shade: time per point. Nodes move with "Def. User" blocks.</source>
        <translation>帯の高さ: 点の密度、濃さ: 1 点あたりの時間。節点は "Def. User" のブロックで動かせます。</translation>
    </message>
    <message>
        <source>k/Å⁻¹</source>
        <translation>k/Å⁻¹</translation>
    </message>
</context>
<context>
    <name>EntryDragDrop</name>
    <message>
        <source>Drag the entry by its number to move it in the list or to the cut buffer.</source>
        <translation>番号をドラッグすると、エントリーをリスト内やカットバッファへ移動できます。</translation>
    </message>
</context>
<context>
    <name>Rehearsal</name>
    <message>
        <source>Idle</source>
        <translation>待機中</translation>
    </message>
    <message>
        <source>Copying the entries</source>
        <translation>エントリーを複製中</translation>
    </message>
    <message>
        <source>Starting the private relay</source>
        <translation>専用の中継サーバーを起動中</translation>
    </message>
    <message>
        <source>Starting the simulated target</source>
        <translation>模擬ターゲットを起動中</translation>
    </message>
    <message>
        <source>Connecting to the private relay</source>
        <translation>専用の中継サーバーに接続中</translation>
    </message>
    <message>
        <source>Running the schedule</source>
        <translation>スケジュールを実行中</translation>
    </message>
    <message>
        <source>Ending the helpers</source>
        <translation>補助プログラムを終了中</translation>
    </message>
    <message>
        <source>Entry %1 of %2: %3</source>
        <translation>エントリー %1 / %2: %3</translation>
    </message>
    <message>
        <source>Entry %1 of %2</source>
        <translation>エントリー %1 / %2</translation>
    </message>
    <message>
        <source>The private relay did not start within %1 s.</source>
        <translation>専用の中継サーバーが %1 秒以内に起動しませんでした。</translation>
    </message>
    <message>
        <source>The simulated target did not log in within %1 s.</source>
        <translation>模擬ターゲットが %1 秒以内にログインしませんでした。</translation>
    </message>
    <message>
        <source>The rehearsal's Stars client did not log in and find the simulated target within %1 s.</source>
        <translation>リハーサル用の Stars クライアントが %1 秒以内にログインして模擬ターゲットを見つけられませんでした。</translation>
    </message>
    <message>
        <source>Copying the entries: %1 of %2</source>
        <translation>エントリーを複製中: %1 / %2</translation>
    </message>
    <message>
        <source>The rehearsal needs the stand-in programs %1 and %2, which are installed with this program; %3 was not found in: %4.</source>
        <translation>リハーサルには代替プログラム %1 と %2 が必要です (本プログラムと一緒にインストールされます)。%3 が次の場所にありません: %4。</translation>
    </message>
    <message>
        <source>%1 %2, holder %3, %4, %5</source>
        <translation>%1 %2、ホルダー %3、%4、%5</translation>
    </message>
    <message>
        <source>Start refuses this schedule as it is, since these entries have errors: %1. The rehearsal leaves them out of its run.</source>
        <translation>次のエントリーにエラーがあるため、このままでは開始できません: %1。リハーサルではこれらを実行から除きます。</translation>
    </message>
    <message>
        <source>Cannot make the rehearsal's scratch folder with its keys.</source>
        <translation>リハーサル用の作業フォルダーと鍵を作成できません。</translation>
    </message>
    <message>
        <source>Cannot start %1: %2.</source>
        <translation>%1 を起動できません: %2。</translation>
    </message>
    <message>
        <source>%1 ended during the rehearsal (exit status %2). %3</source>
        <translation>%1 がリハーサル中に終了しました (終了コード %2)。%3</translation>
    </message>
    <message>
        <source>The target refused [%1]: %2</source>
        <translation>ターゲットが [%1] を拒否しました: %2</translation>
    </message>
    <message>
        <source>The target reported an error: %1</source>
        <translation>ターゲットがエラーを報告しました: %1</translation>
    </message>
    <message>
        <source>the sample holder did not move: %1</source>
        <translation>試料ホルダーが動きませんでした: %1</translation>
    </message>
    <message>
        <source>the target reported an error.</source>
        <translation>ターゲットがエラーを報告しました。</translation>
    </message>
    <message>
        <source>The run stops here: %1 The rehearsal went on with the next entry, as Resume with "Next" would.</source>
        <translation>測定はここで止まります: %1 リハーサルは「次から」で再開したときと同じく、次のエントリーへ進みました。</translation>
    </message>
    <message>
        <source>The simulated target stopped answering.</source>
        <translation>模擬ターゲットが応答しなくなりました。</translation>
    </message>
    <message>
        <source>No word from the simulated target for %1 s at the stage "%2": the entry was given up.</source>
        <translation>段階「%2」で模擬ターゲットから %1 秒間応答がなかったため、このエントリーを打ち切りました。</translation>
    </message>
    <message>
        <source>Cancelled at entry %1.</source>
        <translation>エントリー %1 で中止しました。</translation>
    </message>
    <message>
        <source>Cancelled before the run began.</source>
        <translation>実行の開始前に中止しました。</translation>
    </message>
    <message>
        <location filename="../src/rehearsal/rehearsal.cpp"/>
        <source>Entry %1 of %2, %3</source>
        <translation>エントリー %1 / %2、%3</translation>
    </message>
    <message>
        <location filename="../src/rehearsal/rehearsal.cpp"/>
        <source>The series goes on until stopped, with %1 scans of each entry: the rehearsal runs %2 passes of it.</source>
        <translation>繰り返しは停止するまで続き、各エントリーを %1 回スキャンします: リハーサルはそのうち %2 巡を実行します。</translation>
    </message>
    <message>
        <location filename="../src/rehearsal/rehearsal.cpp"/>
        <source>The series runs %1 passes with %2 scans of each entry; the rehearsal runs all of them.</source>
        <translation>繰り返しは %1 巡、各エントリー %2 スキャンです。リハーサルはそのすべてを実行します。</translation>
    </message>
</context>
<context>
    <name>RehearsalReport</name>
    <message>
        <source>Error</source>
        <translation>エラー</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>注記</translation>
    </message>
    <message>
        <source>not measured (Exec off)</source>
        <translation>測定しません (Exec オフ)</translation>
    </message>
    <message>
        <source>left out of the rehearsal: it has errors</source>
        <translation>エラーがあるためリハーサルから除外</translation>
    </message>
    <message>
        <source>rehearsed to its end</source>
        <translation>最後までリハーサル済み</translation>
    </message>
    <message>
        <source>Problems, entry by entry:</source>
        <translation>エントリーごとの問題:</translation>
    </message>
    <message>
        <source>No. %1</source>
        <translation>No. %1</translation>
    </message>
    <message>
        <source>the run stopped here</source>
        <translation>測定はここで停止</translation>
    </message>
    <message>
        <source>not reached</source>
        <translation>未到達</translation>
    </message>
    <message>
        <source>Rehearsal complete</source>
        <translation>リハーサル完了</translation>
    </message>
    <message>
        <source>Rehearsal cancelled</source>
        <translation>リハーサル中止</translation>
    </message>
    <message>
        <source>Rehearsal failed</source>
        <translation>リハーサル失敗</translation>
    </message>
    <message>
        <source>Rehearsal under way</source>
        <translation>リハーサル実行中</translation>
    </message>
    <message>
        <source>Entries: %1, rehearsed: %2. Errors: %3, warnings: %4. The run takes about %5; waits for a person: %6.</source>
        <translation>エントリー: %1、リハーサル済み: %2。エラー: %3、警告: %4。測定の所要時間は約 %5、人の操作待ち: %6。</translation>
    </message>
    <message>
        <source>Schedule: %1</source>
        <translation>スケジュール: %1</translation>
    </message>
    <message>
        <source>(not saved)</source>
        <translation>(未保存)</translation>
    </message>
    <message>
        <source>Rehearsed in %1 s against a simulated target; no command went to the beamline.</source>
        <translation>模擬ターゲットを相手に %1 秒でリハーサルしました。ビームラインにはコマンドを送っていません。</translation>
    </message>
    <message>
        <source>The schedule as a whole:</source>
        <translation>スケジュール全体:</translation>
    </message>
    <message>
        <source>Sent before the first entry:</source>
        <translation>最初のエントリーの前に送信:</translation>
    </message>
    <message>
        <source>No. %1  %2</source>
        <translation>No. %1  %2</translation>
    </message>
    <message>
        <source>Data file: %1</source>
        <translation>データファイル: %1</translation>
    </message>
    <message>
        <source>%1 (made at Start)</source>
        <translation>%1 (開始時に作成)</translation>
    </message>
    <message>
        <source>%1; about %2</source>
        <translation>%1、約 %2</translation>
    </message>
    <message>
        <source>Waits for a person (answered by the rehearsal):</source>
        <translation>人の操作待ち (リハーサルが応答):</translation>
    </message>
    <message>
        <source>Sent:</source>
        <translation>送信:</translation>
    </message>
    <message>
        <source>Sent after the last entry:</source>
        <translation>最後のエントリーの後に送信:</translation>
    </message>
    <message>
        <location filename="../src/rehearsal/rehearsalreport.cpp"/>
        <source>Data files of the series: %1</source>
        <translation>繰り返しのデータファイル: %1</translation>
    </message>
</context>
<context>
    <name>RehearsalWindow</name>
    <message>
        <source>Zentrel / Rehearsal</source>
        <translation>Zentrel / リハーサル</translation>
    </message>
    <message>
        <source>Cancel Rehearsal</source>
        <translation>リハーサル中止</translation>
    </message>
    <message>
        <source>Save Report...</source>
        <translation>報告を保存...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>Rehearse</source>
        <translation>リハーサル</translation>
    </message>
    <message>
        <source>Runs the schedule as it is now against a simulated target at high speed, and reports what would be sent, how long it takes and every problem found. Nothing goes to the beamline.</source>
        <translation>現在のスケジュールを模擬ターゲットに対して高速で実行し、送信されるコマンド、所要時間、見つかった問題をすべて報告します。ビームラインには何も送りません。</translation>
    </message>
    <message>
        <source>Save the Rehearsal Report</source>
        <translation>リハーサル報告の保存</translation>
    </message>
    <message>
        <source>%1. %2</source>
        <translation>%1。%2</translation>
    </message>
    <message>
        <source>HTML (*.html *.htm)</source>
        <translation>HTML (*.html *.htm)</translation>
    </message>
    <message>
        <source>Text (*.txt)</source>
        <translation>テキスト (*.txt)</translation>
    </message>
    <message>
        <source>The report is saved in %1.</source>
        <translation>報告を %1 に保存しました。</translation>
    </message>
    <message>
        <source>Cannot write the report to %1: %2</source>
        <translation>報告を %1 に書き込めません: %2</translation>
    </message>
</context>
<context>
    <name>DurationEstimate</name>
    <message>
        <source>%1 s</source>
        <translation>%1 秒</translation>
    </message>
    <message>
        <source>%1 min</source>
        <translation>%1 分</translation>
    </message>
    <message>
        <source>%1 h %2 min</source>
        <translation>%1 時間 %2 分</translation>
    </message>
</context>
<context>
    <name>ResumeOffer</name>
    <message>
        <source>The last run did not end. It started %1 with the schedule %2.</source>
        <translation>前回の測定は終了していません。%1 にスケジュール %2 で開始されました。</translation>
    </message>
    <message>
        <source>(not saved)</source>
        <translation>(未保存)</translation>
    </message>
    <message>
        <source>Entry %1 was running since %2, at the stage "%3".</source>
        <translation>エントリー %1 が %2 から実行中でした(段階「%3」)。</translation>
    </message>
    <message>
        <source>No entry was running; the last sign of the run was at %1.</source>
        <translation>実行中のエントリーはありませんでした。最後の記録は %1 です。</translation>
    </message>
    <message>
        <source>No entry was measured to its end.</source>
        <translation>最後まで測定できたエントリーはありません。</translation>
    </message>
    <message>
        <source>Measured to the end: entries %1.</source>
        <translation>測定済み: エントリー %1。</translation>
    </message>
    <message>
        <source>Every entry was measured: nothing is left to resume.</source>
        <translation>すべてのエントリーが測定済みです。再開するものはありません。</translation>
    </message>
    <message>
        <source>The schedule is the one that ran.</source>
        <translation>スケジュールは実行時のものと同じです。</translation>
    </message>
    <message>
        <source>The schedule has changed since that run: resuming runs it as it is now.</source>
        <translation>スケジュールは実行時から変更されています。再開すると現在の内容で実行されます。</translation>
    </message>
    <message>
        <source>The schedule file cannot be read.</source>
        <translation>スケジュールファイルを読めません。</translation>
    </message>
    <message>
        <source>The run kept no copy of its schedule, so it cannot be compared.</source>
        <translation>この測定にはスケジュールの記録がないため、比較できません。</translation>
    </message>
    <message>
        <location filename="../src/history/resumeoffer.cpp"/>
        <source>Entry %1 was running since %2, after the end of its measurement.</source>
        <translation>エントリー %1 は %2 から実行中で、その測定は終了した後でした。</translation>
    </message>
    <message>
        <location filename="../src/history/resumeoffer.cpp"/>
        <source>Entry %1 was running since %2, before its first stage.</source>
        <translation>エントリー %1 は %2 から実行中で、最初の段階の前でした。</translation>
    </message>
    <message>
        <location filename="../src/history/resumeoffer.cpp"/>
        <source>The record of this run has a gap from %1 (the run history could not be written): what the run did after that may be missing, so the entries above cannot be trusted past that time.</source>
        <translation>この測定の記録には %1 からの欠落があります(測定履歴を書き込めませんでした)。それ以降の測定内容は記録されていない可能性があるため、上記のエントリーはその時刻以降については信頼できません。</translation>
    </message>
    <message>
        <location filename="../src/history/resumeoffer.cpp"/>
        <source>The run is a series: it goes on at entry %1, %2.</source>
        <translation>繰り返し測定です: エントリー %1、%2 から続けます。</translation>
    </message>
</context>
<context>
    <name>RunHistory</name>
    <message>
        <source>Qt's SQLite driver is not installed (Debian package libqt6sql6-sqlite).</source>
        <translation>Qt の SQLite ドライバーがインストールされていません (Debian パッケージ libqt6sql6-sqlite)。</translation>
    </message>
    <message>
        <source>Cannot make the folder %1.</source>
        <translation>フォルダー %1 を作成できません。</translation>
    </message>
    <message>
        <source>Cannot use the run history %1: %2</source>
        <translation>測定履歴 %1 を使用できません: %2</translation>
    </message>
    <message>
        <source>the file holds no run history</source>
        <translation>このファイルは測定履歴ではありません</translation>
    </message>
    <message>
        <source>it was written by a newer version of the program (layout %1)</source>
        <translation>新しい版のプログラムで書かれています (形式 %1)</translation>
    </message>
    <message>
        <source>its layout number %1 is unknown</source>
        <translation>形式番号 %1 は不明です</translation>
    </message>
</context>
<context>
    <name>TimelineModel</name>
    <message>
        <source>%1: not measured (Exec off)</source>
        <translation>%1: 測定しません (Exec オフ)</translation>
    </message>
    <message>
        <source>%1: about %2 (whole entry)</source>
        <translation>%1: 約 %2 (エントリー全体)</translation>
    </message>
    <message>
        <source>Waits for a set-up change by hand before it starts.</source>
        <translation>開始前に手作業での設定変更を待ちます。</translation>
    </message>
</context>
<context>
    <name>LostLinkWatch</name>
    <message>
        <location filename="../src/exec/lostlinkwatch.cpp"/>
        <source>Entry %1 no longer waits for %2: the link is back, and the entry is measured again.</source>
        <translation>エントリー %1 の%2の待機を解除しました(接続が戻ったため、エントリーを測定し直します)。</translation>
    </message>
    <message>
        <location filename="../src/schedule/lostlinkwatch.cpp"/>
        <source>Entry %1 (%2) has waited since %3 for %4, but %5: the event may never come.</source>
        <translation>エントリー %1 (%2) は %3 から%4を待っていますが、%5。このイベントは届かないかもしれません。</translation>
    </message>
    <message>
        <location filename="../src/schedule/lostlinkwatch.cpp"/>
        <source>The link is back since %1. Press Stop, then Resume with &quot;This(here)&quot; to measure entry %2 again or with &quot;Next&quot; to go on after it.</source>
        <translation>接続は %1 に戻りました。「停止」を押してから、「この測定(途中から)」でエントリー %2 をもう一度測定するか、「次から」でその次へ進むよう「再開」を押してください。</translation>
    </message>
    <message>
        <location filename="../src/schedule/lostlinkwatch.cpp"/>
        <source>Once the link is back, press Stop, then Resume with &quot;This(here)&quot; to measure entry %1 again or with &quot;Next&quot; to go on after it.</source>
        <translation>接続が戻ったら「停止」を押してから、「この測定(途中から)」でエントリー %1 をもう一度測定するか、「次から」でその次へ進むよう「再開」を押してください。</translation>
    </message>
    <message>
        <location filename="../src/schedule/lostlinkwatch.cpp"/>
        <source>The run is stopped and the link is back: Resume with &quot;This(here)&quot; to measure entry %1 again or with &quot;Next&quot; to go on after it.</source>
        <translation>測定は停止中で、接続は戻っています。「この測定(途中から)」でエントリー %1 をもう一度測定するか、「次から」でその次へ進むよう「再開」を押してください。</translation>
    </message>
    <message>
        <location filename="../src/schedule/lostlinkwatch.cpp"/>
        <source>The run is stopped. Once the link is back, Resume with &quot;This(here)&quot; to measure entry %1 again or with &quot;Next&quot; to go on after it.</source>
        <translation>測定は停止中です。接続が戻ったら、「この測定(途中から)」でエントリー %1 をもう一度測定するか、「次から」でその次へ進むよう「再開」を押してください。</translation>
    </message>
    <message>
        <location filename="../src/schedule/lostlinkwatch.cpp"/>
        <source>the end of the sample holder move</source>
        <translation>試料ホルダー移動の終了</translation>
    </message>
    <message>
        <location filename="../src/schedule/lostlinkwatch.cpp"/>
        <source>the end of the monochromator move</source>
        <translation>分光器移動の終了</translation>
    </message>
    <message>
        <location filename="../src/schedule/lostlinkwatch.cpp"/>
        <source>the end of the dark measurement</source>
        <translation>ダーク測定の終了</translation>
    </message>
    <message>
        <location filename="../src/schedule/lostlinkwatch.cpp"/>
        <source>the end of the measurement</source>
        <translation>測定の終了</translation>
    </message>
    <message>
        <location filename="../src/schedule/lostlinkwatch.cpp"/>
        <source>the block count of the standard set</source>
        <translation>標準ブロックセットのブロック数</translation>
    </message>
    <message>
        <location filename="../src/schedule/lostlinkwatch.cpp"/>
        <source> and </source>
        <translation>と</translation>
    </message>
    <message>
        <location filename="../src/schedule/lostlinkwatch.cpp"/>
        <source>the connection to Stars was lost at %1</source>
        <translation>%1 に STARS との接続が切れました</translation>
    </message>
    <message>
        <location filename="../src/schedule/lostlinkwatch.cpp"/>
        <source>%1 left Stars at %2</source>
        <translation>%1 が %2 に STARS から切断されました</translation>
    </message>
    <message>
        <location filename="../src/schedule/lostlinkwatch.cpp"/>
        <source>The link to %1 is back: the Stop of the run, which could not reach it, is sent now.</source>
        <translation>%1 との接続が戻りました。届かなかった測定の停止を今送ります。</translation>
    </message>
    <message>
        <location filename="../src/schedule/lostlinkwatch.cpp"/>
        <source>Entry %1 no longer waits for %2.</source>
        <translation>エントリー %1 の%2の待機は終わりました。</translation>
    </message>
    <message>
        <location filename="../src/schedule/lostlinkwatch.cpp"/>
        <source>Entry %1 no longer waits for %2: the run was resumed by the user.</source>
        <translation>エントリー %1 の%2の待機を解除しました(利用者が再開しました)。</translation>
    </message>
    <message numerus="yes">
        <location filename="../src/schedule/lostlinkwatch.cpp"/>
        <source>%n command(s) of entry %1 went nowhere while the link was down, so the run stopped. Resume with &quot;This(here)&quot; to measure entry %1 again or with &quot;Next&quot; to go on after it.</source>
        <translation>
            <numerusform>接続が切れている間にエントリー %1 のコマンド %n 個が届かなかったため、測定を停止しました。「この測定(途中から)」でエントリー %1 をもう一度測定するか、「次から」でその次へ進むよう「再開」を押してください。</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>RequestLogThrottle</name>
    <message numerus="yes">
        <location filename="../src/stars/requestlogthrottle.cpp"/>
        <source>%n more request(s) from other nodes were answered without lines of their own in the log.</source>
        <translation>
            <numerusform>ほかのノードからの要求さらに %n 件に応答しました(個別にはログに記録していません)。</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>RunProgress</name>
    <message>
        <source>ends about %1</source>
        <translation>%1 頃終了予定</translation>
    </message>
    <message>
        <source>ends about %1 on %2</source>
        <translation>%2 %1 頃終了予定</translation>
    </message>
    <message>
        <source>Moves %1, dark %2, measurement %3, commands %4</source>
        <translation>移動 %1、ダーク %2、測定 %3、コマンド %4</translation>
    </message>
    <message>
        <source>Entries to measure: %1, about %2</source>
        <translation>測定するエントリー: %1、約 %2</translation>
    </message>
    <message>
        <source>; set-up changes by hand: %1</source>
        <translation>; 手作業での設定変更: %1</translation>
    </message>
    <message>
        <source>%1 if started now</source>
        <translation>今開始すれば %1</translation>
    </message>
    <message>
        <source>Entry %1 of %2 (No. %3): %4</source>
        <translation>エントリー %1 / %2 (No. %3): %4</translation>
    </message>
    <message>
        <source>Entries to measure: %1; %2</source>
        <translation>測定するエントリー: %1; %2</translation>
    </message>
    <message>
        <source>%1 of about %2</source>
        <translation>%1 / 約 %2</translation>
    </message>
    <message>
        <source>, waited %1</source>
        <translation>、待ち時間 %1</translation>
    </message>
    <message>
        <source>about %1 left</source>
        <translation>残り約 %1</translation>
    </message>
    <message>
        <location filename="../src/monitor/runprogress.cpp"/>
        <source>; passes: %1; scans of each entry: %2</source>
        <translation>、巡回数: %1、各エントリーのスキャン数: %2</translation>
    </message>
    <message>
        <location filename="../src/monitor/runprogress.cpp"/>
        <source>; passes: until stopped, about %1 each; scans of each entry: %2</source>
        <translation>、巡回数: 停止まで (1 巡約 %1)、各エントリーのスキャン数: %2</translation>
    </message>
    <message>
        <location filename="../src/monitor/runprogress.cpp"/>
        <source>Entry %1 of %2 (No. %3), %4: %5</source>
        <translation>エントリー %1 / %2 (No. %3)、%4: %5</translation>
    </message>
    <message>
        <location filename="../src/monitor/runprogress.cpp"/>
        <source>about %1 left in this pass</source>
        <translation>この巡の残り約 %1</translation>
    </message>
    <message>
        <location filename="../src/monitor/runprogress.cpp"/>
        <source>the first pass %1 if started now</source>
        <translation>今開始すれば最初の巡は %1</translation>
    </message>
    <message>
        <location filename="../src/monitor/runprogress.cpp"/>
        <source>this pass %1; the run goes on until stopped</source>
        <translation>この巡は %1。測定は停止するまで続きます</translation>
    </message>
</context>
<context>
    <name>RunAlerts</name>
    <message>
        <source>Waiting for the Stars connection, down for %1</source>
        <translation>Stars の接続を待っています (切断から %1)</translation>
    </message>
    <message>
        <source>Waiting for the target %1, gone for %2</source>
        <translation>ターゲット %1 を待っています (切断から %2)</translation>
    </message>
    <message>
        <source>Waiting for a set-up change by hand for %1</source>
        <translation>手作業での設定変更を待っています (%1)</translation>
    </message>
    <message>
        <source>No word from the target for %1 (about %2 expected)</source>
        <translation>ターゲットから %1 応答がありません (予定は約 %2)</translation>
    </message>
    <message>
        <location filename="../src/monitor/runalerts.cpp"/>
        <source>The run history cannot be written for %1: the run goes on, unrecorded</source>
        <translation>測定履歴を %1 の間書き込めません: 測定は記録されないまま続いています</translation>
    </message>
    <message>
        <location filename="../src/monitor/runalerts.cpp"/>
        <source>Held for %1: %2</source>
        <translation>%1 の間保留中: %2</translation>
    </message>
</context>
<context>
    <name>RunMonitor</name>
    <message>
        <source>%1. Runs go on without it: nothing is recorded, the estimates keep their defaults, and a run cut off cannot be offered for resuming.</source>
        <translation>%1。測定は履歴なしで続きます: 何も記録されず、見積もりは既定値のままで、中断した測定の再開も提案できません。</translation>
    </message>
    <message>
        <source>The last run (schedule %1) did not end; a scripted run does not offer to resume it.</source>
        <translation>前回の測定 (スケジュール %1) は終了していません。スクリプト実行では再開を提案しません。</translation>
    </message>
    <message>
        <source>(not saved)</source>
        <translation>(未保存)</translation>
    </message>
    <message>
        <source>Alert: %1</source>
        <translation>警告: %1</translation>
    </message>
    <message>
        <source>Alert over: %1</source>
        <translation>警告解除: %1</translation>
    </message>
    <message>
        <source>Zentrel needs a person</source>
        <translation>Zentrel: 人の操作が必要です</translation>
    </message>
    <message>
        <source>The last run is not resumed; the history records it as abandoned.</source>
        <translation>前回の測定は再開しません。履歴には放棄として記録します。</translation>
    </message>
    <message>
        <source>Cannot write the run's copy of its schedule to [%1]; the run is not resumed.</source>
        <translation>測定時のスケジュールの控えを [%1] に書き込めません。測定は再開しません。</translation>
    </message>
    <message>
        <source>The schedule file cannot be read; the run's copy of it is loaded from [%1].</source>
        <translation>スケジュールファイルを読めません。測定時の控えを [%1] から読み込みます。</translation>
    </message>
    <message>
        <source>The run resumes at entry %1 once Stars is connected and the target is ready.</source>
        <translation>Stars に接続しターゲットの準備ができ次第、エントリー %1 から測定を再開します。</translation>
    </message>
    <message>
        <location filename="../src/monitor/runmonitor.cpp"/>
        <source>Recording into the run history failed: %1. The run goes on; recording is tried again with every step.</source>
        <translation>測定履歴への記録に失敗しました: %1。測定は続けます。記録は各段階で再試行します。</translation>
    </message>
    <message>
        <location filename="../src/monitor/runmonitor.cpp"/>
        <source>Recording into the run history works again. The record of this run has a gap from %1 to %2.</source>
        <translation>測定履歴への記録が再開しました。この測定の記録には %1 から %2 までの欠落があります。</translation>
    </message>
    <message>
        <location filename="../src/monitor/runmonitor.cpp"/>
        <source>Recording into the run history works again.</source>
        <translation>測定履歴への記録が再開しました。</translation>
    </message>
</context>
<context>
    <name>ResumeOfferDialog</name>
    <message>
        <source>Zentrel: the last run did not end</source>
        <translation>Zentrel: 前回の測定は終了していません</translation>
    </message>
    <message>
        <source>Do not resume</source>
        <translation>再開しない</translation>
    </message>
    <message>
        <source>Resuming loads the copy of the schedule that the run kept.</source>
        <translation>再開すると、測定時に保存したスケジュールの控えを読み込みます。</translation>
    </message>
    <message>
        <source>Resume from entry %1</source>
        <translation>エントリー %1 から再開</translation>
    </message>
    <message>
        <location filename="../src/history/resumeofferdialog.cpp"/>
        <source>Resume from entry %1, %2</source>
        <translation>エントリー %1、%2 から再開</translation>
    </message>
</context>
<context>
    <name>StatusServer</name>
    <message>
        <source>The status page is not started: its token file [%1] cannot be read.</source>
        <translation>ステータスページを開始しません: トークンファイル [%1] を読めません。</translation>
    </message>
    <message>
        <source>The status page is not started: its token file [%1] can be read by other users; make it readable by you alone (chmod 600).</source>
        <translation>ステータスページを開始しません: トークンファイル [%1] は他のユーザーも読めます。自分だけが読めるようにしてください (chmod 600)。</translation>
    </message>
    <message>
        <source>The status page is not started: the token in [%1] is shorter than %2 characters.</source>
        <translation>ステータスページを開始しません: [%1] のトークンが %2 文字より短いです。</translation>
    </message>
    <message>
        <source>The status page is not started: [%1] is no address (%2).</source>
        <translation>ステータスページを開始しません: [%1] はアドレスではありません (%2)。</translation>
    </message>
    <message>
        <source>The status page is not started: [%1] is no port (%2).</source>
        <translation>ステータスページを開始しません: [%1] はポート番号ではありません (%2)。</translation>
    </message>
    <message>
        <source>The status page is not started: it would listen on %1, which is not the loopback address, and that needs a token file (%2).</source>
        <translation>ステータスページを開始しません: %1 はループバックアドレスではないため、トークンファイルが必要です (%2)。</translation>
    </message>
    <message>
        <source>The status page is not started: cannot listen on %1 port %2: %3.</source>
        <translation>ステータスページを開始しません: %1 のポート %2 で待ち受けできません: %3。</translation>
    </message>
    <message>
        <source>This status page answers only to requests for this computer (localhost).</source>
        <translation>このステータスページは、このコンピューター (localhost) 宛てのリクエストにだけ応答します。</translation>
    </message>
    <message>
        <source>This status page needs its token.</source>
        <translation>このステータスページにはトークンが必要です。</translation>
    </message>
    <message>
        <source>The status page can only be read (GET or HEAD).</source>
        <translation>ステータスページは読み取り専用です (GET または HEAD)。</translation>
    </message>
    <message>
        <source>Nothing here; the status page is at %1 and its data at %2.</source>
        <translation>ここには何もありません。ステータスページは %1、データは %2 にあります。</translation>
    </message>
    <message>
        <source>en</source>
        <comment>the language code of the status page</comment>
        <translation>ja</translation>
    </message>
    <message>
        <source>Zentrel run status</source>
        <translation>Zentrel 測定状況</translation>
    </message>
    <message>
        <source>Entry</source>
        <translation>エントリー</translation>
    </message>
    <message>
        <source>holder</source>
        <translation>ホルダー</translation>
    </message>
    <message>
        <source>Stage</source>
        <translation>段階</translation>
    </message>
    <message>
        <source>Waits for</source>
        <translation>待機中</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>進捗</translation>
    </message>
    <message>
        <source>Ends about</source>
        <translation>終了予定</translation>
    </message>
    <message>
        <source>Alerts</source>
        <translation>アラート</translation>
    </message>
    <message>
        <source>None</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>Timeline</source>
        <translation>タイムライン</translation>
    </message>
    <message>
        <source>a set-up change by hand before the entry</source>
        <translation>エントリーの前に手作業での設定変更</translation>
    </message>
    <message>
        <source>now</source>
        <translation>現在</translation>
    </message>
    <message>
        <source>Last lines of the log</source>
        <translation>ログの最新行</translation>
    </message>
    <message>
        <source>Updated</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>No answer from the program</source>
        <translation>プログラムから応答がありません</translation>
    </message>
    <message>
        <source>This page only shows the run; nothing here can change it.</source>
        <translation>このページは測定状況を表示するだけです。ここから測定を変更することはできません。</translation>
    </message>
    <message>
        <source>Idle</source>
        <translation>待機</translation>
    </message>
    <message>
        <source>Running</source>
        <translation>測定中</translation>
    </message>
    <message>
        <source>Waiting for a set-up change</source>
        <translation>セットアップ変更待ち</translation>
    </message>
    <message>
        <source>Waiting: the link is lost</source>
        <translation>待機中: 接続が失われました</translation>
    </message>
    <message>
        <source>Held</source>
        <translation>保留中</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>失敗</translation>
    </message>
    <message>
        <source>Finished</source>
        <translation>終了</translation>
    </message>
    <message>
        <source>%1 on %2</source>
        <translation>%2 %1</translation>
    </message>
    <message>
        <source>the sample holder to stop</source>
        <translation>サンプルホルダーの停止</translation>
    </message>
    <message>
        <source>the monochromator to stop</source>
        <translation>分光器の停止</translation>
    </message>
    <message>
        <source>a set-up change to be confirmed</source>
        <translation>セットアップ変更の確認</translation>
    </message>
    <message>
        <source>the dark measurement</source>
        <translation>ダーク測定</translation>
    </message>
    <message>
        <source>the measurement</source>
        <translation>測定</translation>
    </message>
    <message>
        <source>the number of blocks</source>
        <translation>ブロック数</translation>
    </message>
    <message>
        <source>the link to the target</source>
        <translation>ターゲットとの接続</translation>
    </message>
    <message>
        <source>a watch to let the run go on</source>
        <translation>監視による測定再開</translation>
    </message>
</context>
<context>
    <name>RemoteView</name>
    <message>
        <source>Status page at %1 (requests carry the token of its token file)</source>
        <translation>ステータスページ: %1 (リクエストにはトークンファイルのトークンが必要です)</translation>
    </message>
    <message>
        <source>Status page at %1</source>
        <translation>ステータスページ: %1</translation>
    </message>
</context>
<context>
    <name>LogExcerpt</name>
    <message>
        <location filename="../src/text/logexcerpt.cpp"/>
        <source>%1… (cut: %2 characters in all)</source>
        <translation>%1…(省略: 全 %2 文字)</translation>
    </message>
</context>
<context>
    <name>BeamWatch</name>
    <message>
        <location filename="../src/watch/beamwatch.cpp"/>
        <source>Beam watch %1 on node %2 (event %3)</source>
        <translation>ノード %2 のビーム監視 %1 (イベント %3)</translation>
    </message>
    <message>
        <location filename="../src/watch/beamwatch.cpp"/>
        <source>%1: the node answers; %2.</source>
        <translation>%1: ノードは応答しています。%2。</translation>
    </message>
    <message>
        <location filename="../src/watch/beamwatch.cpp"/>
        <source>%1: the node does not answer; %2.</source>
        <translation>%1: ノードが応答しません。%2。</translation>
    </message>
    <message>
        <location filename="../src/watch/beamwatch.cpp"/>
        <source>waits for ≥ %1 for %2 s</source>
        <translation>%1 以上が %2 秒続くのを待っています</translation>
    </message>
    <message>
        <location filename="../src/watch/beamwatch.cpp"/>
        <source>%1: node %2 is not connected, %3</source>
        <translation>%1: ノード %2 が接続されていません。%3</translation>
    </message>
    <message>
        <location filename="../src/watch/beamwatch.cpp"/>
        <source>%1: no value from node %2 yet, %3</source>
        <translation>%1: ノード %2 からまだ値が届いていません。%3</translation>
    </message>
    <message>
        <location filename="../src/watch/beamwatch.cpp"/>
        <source>%1: node %2 silent for over %3 s, %4</source>
        <translation>%1: ノード %2 から %3 秒以上値が届いていません。%4</translation>
    </message>
    <message>
        <location filename="../src/watch/beamwatch.cpp"/>
        <source>%1 %2, %3</source>
        <translation>%1 %2、%3</translation>
    </message>
</context>
<context>
    <name>BeamWatchSet</name>
    <message>
        <location filename="../src/watch/beamwatchset.cpp"/>
        <source>it needs NAME NODE EVENT LOW RESUME SETTLE and may have a UNIT</source>
        <translation>NAME NODE EVENT LOW RESUME SETTLE が必要です (UNIT は省略可)</translation>
    </message>
    <message>
        <location filename="../src/watch/beamwatchset.cpp"/>
        <source>LOW, RESUME and SETTLE must be numbers, SETTLE in seconds</source>
        <translation>LOW、RESUME、SETTLE は数値で、SETTLE は秒で指定してください</translation>
    </message>
    <message>
        <location filename="../src/watch/beamwatchset.cpp"/>
        <source>RESUME must not be below LOW</source>
        <translation>RESUME は LOW 以上にしてください</translation>
    </message>
    <message>
        <location filename="../src/watch/beamwatchset.cpp"/>
        <source>%1 %2: it needs NODE REQUEST.</source>
        <translation>%1 %2: NODE REQUEST が必要です。</translation>
    </message>
    <message>
        <location filename="../src/watch/beamwatchset.cpp"/>
        <source>%1 %2: it needs NODE SECONDS.</source>
        <translation>%1 %2: NODE SECONDS が必要です。</translation>
    </message>
    <message>
        <location filename="../src/watch/beamwatchset.cpp"/>
        <source>%1 %2: %3; no watch is kept for it.</source>
        <translation>%1 %2: %3。この行の監視は使われません。</translation>
    </message>
</context>
<context>
    <name>BeamHold</name>
    <message>
        <location filename="../src/watch/beamhold.cpp"/>
        <source>Held: %1, since %2</source>
        <translation>保留中: %1、%2 から</translation>
    </message>
    <message numerus="yes">
        <location filename="../src/watch/beamhold.cpp"/>
        <source>Entry %1 was measured again %n time(s), the limit, and its measurement was spoiled again: %2.</source>
        <translation>
            <numerusform>エントリー %1 は上限の %n 回まで測定し直しましたが、また測定が損なわれました: %2。</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../src/watch/beamhold.cpp"/>
        <source>Entry %1 is measured again (repeat %2) into [%3]: its measurement was spoiled.</source>
        <translation>測定が損なわれたため、エントリー %1 を [%3] に測定し直します (%2 回目)。</translation>
    </message>
    <message>
        <location filename="../src/watch/beamhold.cpp"/>
        <source>The run is held: %1.</source>
        <translation>測定を保留します: %1。</translation>
    </message>
    <message numerus="yes">
        <location filename="../src/watch/beamhold.cpp"/>
        <source>The hold is over after %n s; the run goes on.</source>
        <translation>
            <numerusform>%n 秒で保留が終わりました。測定を続けます。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../src/watch/beamhold.cpp"/>
        <source>The hold ends with the run after %n s.</source>
        <translation>
            <numerusform>%n 秒間の保留は測定の終了とともに終わりました。</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>LinkHold</name>
    <message>
        <location filename="../src/watch/linkhold.cpp"/>
        <source>the link to %1 is lost or not yet settled</source>
        <translation>%1 との接続が切れているか、まだ安定していません</translation>
    </message>
    <message>
        <location filename="../src/watch/linkhold.cpp"/>
        <source>The link to %1 did not come back within %2 s.</source>
        <translation>%1 との接続が %2 秒以内に戻りませんでした。</translation>
    </message>
    <message>
        <location filename="../src/watch/linkhold.cpp"/>
        <source>The run is held: the link to %1 is lost; the entry under way is measured again once it is back.</source>
        <translation>測定を保留します: %1 との接続が切れました。接続が戻り次第、測定中のエントリーを測定し直します。</translation>
    </message>
    <message>
        <location filename="../src/watch/linkhold.cpp"/>
        <source>The link to %1 is back and settled; the run goes on.</source>
        <translation>%1 との接続が戻り安定しました。測定を続けます。</translation>
    </message>
</context>
<context>
    <name>RepeatPlan</name>
    <message>
        <source>pass %1 (until stopped)</source>
        <translation>第 %1 巡 (停止まで)</translation>
    </message>
    <message>
        <source>pass %1 of %2</source>
        <translation>第 %1 巡 / %2 巡</translation>
    </message>
    <message>
        <source>scan %1 of %2</source>
        <translation>スキャン %1 / %2</translation>
    </message>
    <message>
        <source>, </source>
        <translation>、</translation>
    </message>
</context>
<context>
    <name>Series</name>
    <message>
        <source>Cannot write the series file [%1].</source>
        <translation>繰り返し設定ファイル [%1] を書き込めません。</translation>
    </message>
</context>
<context>
    <name>SeriesBar</name>
    <message>
        <location filename="../src/series/seriesbar.ui"/>
        <source>Series</source>
        <translation>繰り返し</translation>
    </message>
    <message>
        <location filename="../src/series/seriesbar.ui"/>
        <source>Passes</source>
        <translation>巡回数</translation>
    </message>
    <message>
        <location filename="../src/series/seriesbar.ui"/>
        <source>How often the run goes over the schedule; 0 goes on until Stop</source>
        <translation>スケジュール全体を何回繰り返すか。0 は Stop まで繰り返します</translation>
    </message>
    <message>
        <location filename="../src/series/seriesbar.ui"/>
        <source>until stopped</source>
        <translation>停止まで</translation>
    </message>
    <message>
        <location filename="../src/series/seriesbar.ui"/>
        <source>Scans</source>
        <translation>スキャン数</translation>
    </message>
    <message>
        <location filename="../src/series/seriesbar.ui"/>
        <source>How often each entry is measured in a row</source>
        <translation>各エントリーを続けて何回測定するか</translation>
    </message>
</context>
<context>
    <name>ScriptedRun</name>
    <message>
        <location filename="../src/app/scriptedrun.cpp"/>
        <source>%1 needs a number of seconds from 0 to %2, not [%3].</source>
        <translation>%1 には 0 から %2 までの秒数を指定してください([%3] は使えません)。</translation>
    </message>
    <message>
        <location filename="../src/app/scriptedrun.cpp"/>
        <source>The run starts by itself once Stars is connected and the target is ready (%1).</source>
        <translation>Starsに接続しターゲットの準備ができたら、測定を自動で開始します (%1)。</translation>
    </message>
    <message>
        <location filename="../src/app/scriptedrun.cpp"/>
        <source>Every set-up prompt is answered with OK at once (%1): the beamline set-up is not changed by hand.</source>
        <translation>設定変更の確認はすべて直ちにOKで応答します (%1): ビームラインの設定は手で変更されません。</translation>
    </message>
    <message>
        <location filename="../src/app/scriptedrun.cpp"/>
        <source>the sample holder did not move: %1</source>
        <translation>試料ホルダーが移動しませんでした: %1</translation>
    </message>
    <message>
        <location filename="../src/app/scriptedrun.cpp"/>
        <source>Stars and the target %1 are ready after %2: the run starts.</source>
        <translation>Starsとターゲット %1 が %2 後に準備できました: 測定を開始します。</translation>
    </message>
    <message>
        <location filename="../src/app/scriptedrun.cpp"/>
        <source>The run was not started: %1</source>
        <translation>測定を開始しませんでした: %1</translation>
    </message>
    <message>
        <location filename="../src/app/scriptedrun.cpp"/>
        <source>Answered with OK (%1): %2</source>
        <translation>OKで応答しました (%1): %2</translation>
    </message>
    <message>
        <location filename="../src/app/scriptedrun.cpp"/>
        <source>The run stopped at entry %1 on an error.</source>
        <translation>エラーのためエントリー %1 で測定が停止しました。</translation>
    </message>
    <message>
        <location filename="../src/app/scriptedrun.cpp"/>
        <source>The run stopped at entry %1: %2</source>
        <translation>エントリー %1 で測定が停止しました: %2</translation>
    </message>
    <message numerus="yes">
        <location filename="../src/app/scriptedrun.cpp"/>
        <source>The run ended ok: %n entries measured in %1.</source>
        <translation>
            <numerusform>測定は正常に終了しました: %1 で %n 件のエントリーを測定しました。</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../src/app/scriptedrun.cpp"/>
        <source>Waiting for %1 (%2 so far).</source>
        <translation>%1 を待っています (これまで %2)。</translation>
    </message>
    <message>
        <location filename="../src/app/scriptedrun.cpp"/>
        <source>Gave up after waiting %1 (%2) for %3.</source>
        <translation>%3 を %1 待ちましたが打ち切りました (%2)。</translation>
    </message>
    <message>
        <location filename="../src/app/scriptedrun.cpp"/>
        <source>the target %1, which is not logged in to the Stars server at %2</source>
        <translation>ターゲット %1 (Starsサーバー %2 にログインしていません)</translation>
    </message>
    <message>
        <location filename="../src/app/scriptedrun.cpp"/>
        <source>the connection to the Stars server at %1</source>
        <translation>Starsサーバー %1 への接続</translation>
    </message>
    <message>
        <location filename="../src/app/scriptedrun.cpp"/>
        <source>the connection to the Stars server at %1, which is not being tried (Connect in the Stars panel tries it)</source>
        <translation>Starsサーバー %1 への接続 (試行していません。Starsパネルの接続で試行します)</translation>
    </message>
    <message>
        <location filename="../src/app/scriptedrun.cpp"/>
        <source>the connection to the Stars server at %1, which failed: %2; it is tried again by itself</source>
        <translation>Starsサーバー %1 への接続 (失敗: %2。自動で再試行します)</translation>
    </message>
    <message>
        <location filename="../src/app/scriptedrun.cpp"/>
        <source>the connection to the Stars server at %1, which failed: %2; it is not tried again until Connect is pressed in the Stars panel</source>
        <translation>Starsサーバー %1 への接続 (失敗: %2。Starsパネルで接続を押すまで再試行しません)</translation>
    </message>
    <message>
        <location filename="../src/app/scriptedrun.cpp"/>
        <source>%1 s</source>
        <translation>%1 秒</translation>
    </message>
    <message>
        <location filename="../src/app/scriptedrun.cpp"/>
        <source>%1 min %2 s</source>
        <translation>%1 分 %2 秒</translation>
    </message>
    <message>
        <location filename="../src/app/scriptedrun.cpp"/>
        <source>%1 h %2 min</source>
        <translation>%1 時間 %2 分</translation>
    </message>
    <message>
        <location filename="../src/app/scriptedrun.cpp"/>
        <source>The window was closed before the run ended.</source>
        <translation>測定が終わる前にウィンドウが閉じられました。</translation>
    </message>
    <message>
        <source>%1 needs a count from %2 to %3, not [%4].</source>
        <translation>%1 には %2 から %3 までの数を指定してください ([%4] は使えません)。</translation>
    </message>
</context>
<context>
    <name>SetupNote</name>
    <message>
        <location filename="../src/schedule/setupnote.cpp"/>
        <source>The configuration file [%1] could not be read: every setting has its default.</source>
        <translation>設定ファイル [%1] を読めませんでした。すべての設定が既定値になっています。</translation>
    </message>
    <message>
        <location filename="../src/schedule/setupnote.cpp"/>
        <source>No connection to Stars at %1: %2. It is tried again by itself.</source>
        <translation>Stars (%1) に接続できません: %2。自動的に再試行します。</translation>
    </message>
    <message>
        <location filename="../src/schedule/setupnote.cpp"/>
        <source>No connection to Stars at %1: %2. Press Connect in the Stars panel (Show Stars Stat) once it is mended.</source>
        <translation>Stars (%1) に接続できません: %2。原因を直してから、Stars パネル (Show Stars Stat) の Connect を押してください。</translation>
    </message>
</context>
</TS>
