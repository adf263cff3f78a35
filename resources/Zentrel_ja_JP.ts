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
        <source>No. Erros</source>
        <translation>エラーはありません</translation>
    </message>
    <message>
        <source>No. Warnings</source>
        <translation>警告はありません</translation>
    </message>
</context>
</TS>
