<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>AppendFile</name>
    <message>
        <source>是符号链接</source>
        <translation>is a symbolic link</translation>
    </message>
    <message>
        <source>是管道(FIFO)</source>
        <translation>is a pipe (FIFO)</translation>
    </message>
    <message>
        <source>是设备</source>
        <translation>is a device</translation>
    </message>
    <message>
        <source>是目录</source>
        <translation>is a folder</translation>
    </message>
    <message>
        <source>是套接字</source>
        <translation>is a socket</translation>
    </message>
    <message>
        <source>不是普通文件</source>
        <translation>is not a regular file</translation>
    </message>
    <message>
        <source>是另一个文件的硬链接</source>
        <translation>is a hard link to another file</translation>
    </message>
    <message>
        <source>错误 %1</source>
        <translation>error %1</translation>
    </message>
</context>
<context>
    <name>CaptureFile</name>
    <message>
        <source>文件大小上限太小</source>
        <translation>the size bound is too small</translation>
    </message>
    <message>
        <source>写入失败（磁盘已满？）</source>
        <translation>writing failed (disk full?)</translation>
    </message>
    <message>
        <source>无法读取</source>
        <translation>cannot be read</translation>
    </message>
    <message>
        <source>文件不存在</source>
        <translation>does not exist</translation>
    </message>
</context>
<context>
    <name>CardSheet</name>
    <message>
        <source>卡号</source>
        <translation>Card</translation>
    </message>
    <message>
        <source>次数</source>
        <translation>Reads</translation>
    </message>
    <message>
        <source>首次读到</source>
        <translation>First read</translation>
    </message>
    <message>
        <source>最近读到</source>
        <translation>Last read</translation>
    </message>
    <message>
        <source>平均间隔</source>
        <translation>Mean interval</translation>
    </message>
    <message>
        <source>每分钟</source>
        <translation>Per minute</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>State</translation>
    </message>
    <message>
        <source>离开次数</source>
        <translation>Times left</translation>
    </message>
    <message>
        <source>离开</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>在场</source>
        <translation>Present</translation>
    </message>
    <message>
        <source>%1 次读卡未列出</source>
        <translation>%1 reads not listed</translation>
    </message>
    <message>
        <source>(秒)</source>
        <translation> (s)</translation>
    </message>
    <message>
        <source>十六进制</source>
        <translation>Hex</translation>
    </message>
    <message>
        <source>韦根26</source>
        <translation>Wiegand 26</translation>
    </message>
    <message>
        <source>韦根34</source>
        <translation>Wiegand 34</translation>
    </message>
    <message>
        <source>串口</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>%1（校验错）</source>
        <translation>%1 (bad check byte)</translation>
    </message>
    <message>
        <source>（低24位）</source>
        <translation> (low 24 bits)</translation>
    </message>
    <message>
        <source>标准格式</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>16进制卡号</source>
        <translation>Hex</translation>
    </message>
    <message>
        <source>10进制卡号</source>
        <translation>Decimal</translation>
    </message>
    <message>
        <source>控制器收到：韦根26（设施码,卡号）</source>
        <translation>The controller gets: Wiegand 26 (facility,card)</translation>
    </message>
    <message>
        <source>控制器收到：韦根34</source>
        <translation>The controller gets: Wiegand 34</translation>
    </message>
    <message>
        <source>控制器收到：韦根36（位排列未知，不换算）</source>
        <translation>The controller gets: Wiegand 36 (bit layout not known; not converted)</translation>
    </message>
    <message>
        <source>控制器收到：韦根44（位排列未知，不换算）</source>
        <translation>The controller gets: Wiegand 44 (bit layout not known; not converted)</translation>
    </message>
    <message>
        <source>控制器收到：由拨码开关决定的韦根格式</source>
        <translation>The controller gets: the Wiegand format the DIP switches choose</translation>
    </message>
    <message>
        <source>韦根输出已禁止</source>
        <translation>Wiegand output is off</translation>
    </message>
    <message>
        <source>格式</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>原始记录</source>
        <translation>Record received</translation>
    </message>
</context>
<context>
    <name>FrameTrace</name>
    <message>
        <source>查询</source>
        <translation>Query</translation>
    </message>
    <message>
        <source>单项设置</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>全部设置</source>
        <translation>Set all</translation>
    </message>
    <message>
        <source>出厂设置</source>
        <translation>Factory reset</translation>
    </message>
    <message>
        <source>原始发送</source>
        <translation>Raw send</translation>
    </message>
    <message>
        <source>参数报告</source>
        <translation>Report</translation>
    </message>
    <message>
        <source>应答成功</source>
        <translation>Ack OK</translation>
    </message>
    <message>
        <source>应答失败</source>
        <translation>Ack failed</translation>
    </message>
    <message>
        <source>卡</source>
        <translation>Card</translation>
    </message>
    <message>
        <source>回显</source>
        <translation>Echo</translation>
    </message>
    <message>
        <source>未知</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>Sent</translation>
    </message>
    <message>
        <source>接收</source>
        <translation>Received</translation>
    </message>
    <message>
        <source>校验和错误</source>
        <translation>Bad checksum</translation>
    </message>
    <message>
        <source>超时无应答</source>
        <translation>No reply in time</translation>
    </message>
    <message>
        <source>无请求的应答</source>
        <translation>Reply nobody asked for</translation>
    </message>
    <message>
        <source>不是帧</source>
        <translation>Not a frame</translation>
    </message>
    <message>
        <source>读卡器拒绝了设置</source>
        <translation>The reader refused the setting</translation>
    </message>
    <message>
        <source>读取全部参数</source>
        <translation>read all settings</translation>
    </message>
    <message>
        <source>设置 %1</source>
        <translation>set %1</translation>
    </message>
    <message>
        <source>恢复出厂设置</source>
        <translation>restore factory settings</translation>
    </message>
    <message>
        <source>参数：%1</source>
        <translation>settings: %1</translation>
    </message>
    <message>
        <source>设置成功</source>
        <translation>set OK</translation>
    </message>
    <message>
        <source>设置失败：读卡器拒绝（结果字节 %1，00 以外均为拒绝）</source>
        <translation>set failed: the reader refused (result byte %1; anything but 00 is a refusal)</translation>
    </message>
    <message>
        <source>刚发送的命令的副本</source>
        <translation>a copy of the command just sent</translation>
    </message>
    <message>
        <source>帧的开头，后面没有来</source>
        <translation>the start of a frame; the rest never came</translation>
    </message>
    <message>
        <source>%1 字节</source>
        <translation>%1 bytes</translation>
    </message>
</context>
<context>
    <name>LineChoices</name>
    <message>
        <source>无NONE</source>
        <translation>None</translation>
    </message>
    <message>
        <source> 无校验</source>
        <translation>, no parity</translation>
    </message>
    <message>
        <source>奇ODD</source>
        <translation>Odd</translation>
    </message>
    <message>
        <source> 奇校验</source>
        <translation>, odd parity</translation>
    </message>
    <message>
        <source>偶EVEN</source>
        <translation>Even</translation>
    </message>
    <message>
        <source> 偶校验</source>
        <translation>, even parity</translation>
    </message>
    <message>
        <source> 数据位：8</source>
        <translation>, 8 data bits</translation>
    </message>
    <message>
        <source> 数据位：7</source>
        <translation>, 7 data bits</translation>
    </message>
    <message>
        <source> 数据位：6</source>
        <translation>, 6 data bits</translation>
    </message>
    <message>
        <source> 停止位：1</source>
        <translation>, 1 stop bit</translation>
    </message>
    <message>
        <source> 停止位：2</source>
        <translation>, 2 stop bits</translation>
    </message>
</context>
<context>
    <name>LineTrouble</name>
    <message>
        <source>帧错误</source>
        <translation>framing error</translation>
    </message>
    <message>
        <source>帧错误：波特率或格式可能不对</source>
        <translation>Framing error: the baud rate or format may be wrong</translation>
    </message>
    <message>
        <source>校验错误</source>
        <translation>parity error</translation>
    </message>
    <message>
        <source>校验错误：校验位设置可能不对</source>
        <translation>Parity error: the parity setting may be wrong</translation>
    </message>
    <message>
        <source>断线信号</source>
        <translation>break</translation>
    </message>
    <message>
        <source>收到断线信号：请检查读卡器的连接</source>
        <translation>Break received: check the reader&apos;s connection</translation>
    </message>
    <message>
        <source>数据溢出</source>
        <translation>overrun</translation>
    </message>
    <message>
        <source>数据溢出：串口来不及接收</source>
        <translation>Overrun: the port could not keep up</translation>
    </message>
    <message>
        <source>输入缓冲溢出</source>
        <translation>input buffer overflow</translation>
    </message>
    <message>
        <source>输入缓冲溢出：数据来得太快</source>
        <translation>Input buffer overflow: data is arriving too fast</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>未知错误</source>
        <translation>unknown error</translation>
    </message>
    <message>
        <source>[线路错误: %1]</source>
        <translation>[line error: %1]</translation>
    </message>
    <message>
        <source>线路错误</source>
        <translation>Line error</translation>
    </message>
    <message>
        <source>[载波检测变化]</source>
        <translation>[carrier detect changed]</translation>
    </message>
    <message>
        <source>载波信号变化：请检查读卡器的连接</source>
        <translation>Carrier signal changed: check the reader&apos;s connection</translation>
    </message>
</context>
<context>
    <name>MessageSlot</name>
    <message>
        <source>（之后又收到 %1 条回复）</source>
        <translation>(%1 more replies since)</translation>
    </message>
</context>
<context>
    <name>MirrorRules</name>
    <message>
        <source>离开重读</source>
        <translation>On leave</translation>
    </message>
    <message>
        <source>连续重读</source>
        <translation>Repeat</translation>
    </message>
    <message>
        <source>数据在1到240之间</source>
        <translation>Enter a value from 1 to 240</translation>
    </message>
    <message>
        <source>数据格式不对</source>
        <translation>Not a valid number</translation>
    </message>
    <message>
        <source>数据在0到60之间</source>
        <translation>Enter a value from 0 to 60</translation>
    </message>
    <message>
        <source>请填写数据0到60之间的数据</source>
        <translation>Please enter a value from 0 to 60</translation>
    </message>
    <message>
        <source>请填写数据1到60之间的数据</source>
        <translation>Please enter a value from 1 to 60</translation>
    </message>
</context>
<context>
    <name>OpenAdvice</name>
    <message>
        <source>设备 %1 不存在：请检查读卡器是否已插好，或在“COM设置”中选择其他串口。</source>
        <translation>Device %1 does not exist: check that the reader is plugged in, or choose another port in “Port settings”.</translation>
    </message>
    <message>
        <source>没有权限打开 %1：只有用户 %2 可以打开它；请以该用户运行本程序，或请管理员修改它的权限。</source>
        <translation>No permission to open %1: only user %2 may open it. Run this program as that user, or ask an administrator to change its permissions.</translation>
    </message>
    <message>
        <source>没有权限打开 %1（属于 %2 组）：请执行 sudo usermod -aG %2 $USER，然后重新登录。</source>
        <translation>No permission to open %1 (group %2): run sudo usermod -aG %2 $USER, then log in again.</translation>
    </message>
    <message>
        <source>%1 正被其他程序占用：请关闭该程序后重试。</source>
        <translation>%1 is in use by another program: close it and try again.</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>%1（进程 %2）</source>
        <translation>%1 (process %2)</translation>
    </message>
    <message>
        <source>%1 正被 %2 占用：请关闭该程序后重试。</source>
        <translation>%1 is in use by %2: close that program and try again.</translation>
    </message>
    <message>
        <source>打开 %1 失败：%2</source>
        <translation>Cannot open %1: %2</translation>
    </message>
    <message>
        <source>%1 不是有效的网络地址：请写成 tcp://主机:端口 或 rfc2217://主机:端口。</source>
        <translation>%1 is not a network address: write tcp://HOST:PORT or rfc2217://HOST:PORT.</translation>
    </message>
    <message>
        <source>找不到 %1 的主机：请检查主机名或 IP 地址。</source>
        <translation>The host of %1 was not found: check the host name or IP address.</translation>
    </message>
    <message>
        <source>%1 拒绝连接：请检查端口号，以及串口服务器是否在该端口提供服务。</source>
        <translation>%1 refused the connection: check the port number, and that the device server serves that port.</translation>
    </message>
    <message>
        <source>连接 %1 超时：请检查串口服务器是否开机并连在网络上。</source>
        <translation>No answer from %1 in time: check that the device server is on and on the network.</translation>
    </message>
    <message>
        <source>无法到达 %1：请检查网络连接。</source>
        <translation>%1 cannot be reached: check the network connection.</translation>
    </message>
    <message>
        <source>无法连接 %1。</source>
        <translation>Cannot connect to %1.</translation>
    </message>
</context>
<context>
    <name>PortGate</name>
    <message>
        <source>功率扫描正在使用串口：先停止扫描，功率恢复后再试。</source>
        <translation>A power sweep is using the port: stop it, and try again once the power is back.</translation>
    </message>
    <message>
        <source>正在恢复上次扫描前的功率：完成后再试。</source>
        <translation>The power from before the last sweep is going back: try again when it is done.</translation>
    </message>
    <message>
        <source>串口已借给批量设置或读卡器搜索：等它用完再试。</source>
        <translation>The port is lent to a batch setup or the reader search: try again when it is done.</translation>
    </message>
    <message>
        <source>串口未打开：先打开读卡器的串口</source>
        <translation>The port is not open: open the reader&apos;s port first</translation>
    </message>
</context>
<context>
    <name>PortInfo</name>
    <message>
        <source>内置串口</source>
        <translation>built-in serial port</translation>
    </message>
</context>
<context>
    <name>PortSettings</name>
    <message>
        <source>串口:%1 波特率:%2</source>
        <translation>Port %1, %2 baud</translation>
    </message>
</context>
<context>
    <name>ProfileFile</name>
    <message>
        <source>参数无法写成参数文件：</source>
        <translation>These settings cannot be written to a settings file: </translation>
    </message>
    <message>
        <source>无法写入 %1</source>
        <translation>Cannot write %1</translation>
    </message>
    <message>
        <source>无法读取 %1</source>
        <translation>Cannot read %1</translation>
    </message>
    <message>
        <source>第 %1 行：</source>
        <translation>Line %1: </translation>
    </message>
    <message>
        <source>参数文件 (*.rovi);;所有文件 (*)</source>
        <translation>Settings files (*.rovi);;All files (*)</translation>
    </message>
</context>
<context>
    <name>SaveFile</name>
    <message>
        <source>无法写入 %1</source>
        <translation>Cannot write %1</translation>
    </message>
</context>
<context>
    <name>SerialLink</name>
    <message>
        <source>打开串口出错<byte value="xd"/>
此串口不存在或被占用</source>
        <translation>Cannot open the port<byte value="xd"/>
The port does not exist or is in use</translation>
    </message>
    <message>
        <source>初始化缓冲区出错</source>
        <translation>Cannot set up the port&apos;s buffers</translation>
    </message>
    <message>
        <source>此串口已经打开</source>
        <translation>The port is already open</translation>
    </message>
    <message>
        <source>无法创建事件</source>
        <translation>Cannot create an event</translation>
    </message>
    <message>
        <source>无法创建读线程</source>
        <translation>Cannot start the reading thread</translation>
    </message>
    <message>
        <source>无法创建写线程</source>
        <translation>Cannot start the writing thread</translation>
    </message>
</context>
<context>
    <name>SweepSheet</name>
    <message>
        <source>必须读到</source>
        <translation>must read</translation>
    </message>
    <message>
        <source>不能读到</source>
        <translation>must not read</translation>
    </message>
    <message>
        <source>功率级别</source>
        <translation>Power level</translation>
    </message>
    <message>
        <source>计数秒数</source>
        <translation>Seconds counted</translation>
    </message>
    <message>
        <source>卡号</source>
        <translation>Card</translation>
    </message>
    <message>
        <source>读卡次数</source>
        <translation>Reads</translation>
    </message>
    <message>
        <source>每秒读卡</source>
        <translation>Reads per second</translation>
    </message>
    <message>
        <source>要求</source>
        <translation>Wanted</translation>
    </message>
</context>
<context>
    <name>TraceSheet</name>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>时间 (ms)</source>
        <translation>Time (ms)</translation>
    </message>
    <message>
        <source>方向</source>
        <translation>Direction</translation>
    </message>
    <message>
        <source>类型</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>含义</source>
        <translation>Meaning</translation>
    </message>
    <message>
        <source>字节</source>
        <translation>Bytes</translation>
    </message>
    <message>
        <source>应答请求</source>
        <translation>Answers</translation>
    </message>
    <message>
        <source>问题</source>
        <translation>Problem</translation>
    </message>
    <message>
        <source>已丢弃 %1 行较早的记录</source>
        <translation>%1 older rows dropped</translation>
    </message>
</context>
<context>
    <name>TrafficFile</name>
    <message>
        <source>%1 写入失败(磁盘已满?)</source>
        <translation>%1: writing failed (disk full?)</translation>
    </message>
    <message>
        <source>[记录文件曾无法写入，丢失 %1 行]</source>
        <translation>[the record file could not be written: %1 lines lost]</translation>
    </message>
</context>
<context>
    <name>rovi::AboutDialog</name>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>版本号：V%1</source>
        <translation>Version V%1</translation>
    </message>
</context>
<context>
    <name>rovi::BatchSetupDialog</name>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>记录中已有读卡器设置为 ID %1。仍然从 ID %2 开始吗？</source>
        <translation>The record has readers set to ID %1 already. Start from ID %2 all the same?</translation>
    </message>
    <message>
        <source>发送：只有 ID</source>
        <translation>Sent: the ID only</translation>
    </message>
    <message>
        <source>发送：%1（和 ID）</source>
        <translation>Sent: %1 (and the ID)</translation>
    </message>
    <message>
        <source>成功</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>拒绝</source>
        <translation>Refused</translation>
    </message>
    <message>
        <source>无应答</source>
        <translation>No reply</translation>
    </message>
    <message>
        <source>无应答，波特率可能不同</source>
        <translation>No reply, baud rate may differ</translation>
    </message>
    <message>
        <source>校验不符</source>
        <translation>Verify failed</translation>
    </message>
    <message>
        <source>参数文件</source>
        <translation>Settings file</translation>
    </message>
    <message>
        <source>批量设置</source>
        <translation>Batch setup</translation>
    </message>
    <message>
        <source>面板当前参数</source>
        <translation>Panel settings</translation>
    </message>
    <message>
        <source>浏览…</source>
        <translation>Browse…</translation>
    </message>
    <message>
        <source>直到停止</source>
        <translation>Until stopped</translation>
    </message>
    <message>
        <source>设置后查询校验</source>
        <translation>Read back and verify after setting</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>下一台</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>端口一直都在时：下一台读卡器已接好</source>
        <translation>For a port that never goes away: the next reader is connected</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>结果</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>报告</source>
        <translation>Report</translation>
    </message>
    <message>
        <source>参数</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>起始 ID</source>
        <translation>First ID</translation>
    </message>
    <message>
        <source>数量</source>
        <translation>Readers</translation>
    </message>
    <message>
        <source>记录文件</source>
        <translation>Record file</translation>
    </message>
    <message>
        <source>参数文件有误：</source>
        <translation>Settings file not usable: </translation>
    </message>
    <message>
        <source>无法写入记录文件 %1</source>
        <translation>Cannot write the record file %1</translation>
    </message>
    <message>
        <source>已停止</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <source>等待读卡器（%1）…</source>
        <translation>Waiting for a reader (%1)…</translation>
    </message>
    <message>
        <source>正在设置 ID %1…</source>
        <translation>Setting ID %1…</translation>
    </message>
    <message>
        <source>；</source>
        <translation>; </translation>
    </message>
    <message>
        <source>记录文件无法写入，已停止</source>
        <translation>The record file cannot be written: stopped</translation>
    </message>
    <message>
        <source>已停止；表中的结果都在。</source>
        <translation>Stopped; every result is in the table.</translation>
    </message>
    <message>
        <source>完成：%1 台</source>
        <translation>Finished: %1 readers</translation>
    </message>
    <message>
        <source>ID 已用到 %1，已停止</source>
        <translation>IDs used up to %1: stopped</translation>
    </message>
    <message>
        <source>ID %1 已设置。</source>
        <translation>ID %1 set. </translation>
    </message>
    <message>
        <source>失败，ID %1 留给下一台。</source>
        <translation>Failed; ID %1 stays for the next reader. </translation>
    </message>
    <message>
        <source>这台的波特率可能不同：停止后可用“通讯设置”→“搜索读卡器…”找到它。</source>
        <translation>This reader may run at another baud rate: after stopping, find it with “Connection” → “Find reader…”. </translation>
    </message>
    <message>
        <source>请拔下这台，接上下一台（端口一直都在时按“下一台”）</source>
        <translation>Unplug it and connect the next one (press “Next” if the port never goes away)</translation>
    </message>
    <message>
        <source>已停止，未校验</source>
        <translation>Stopped, not verified</translation>
    </message>
    <message>
        <source>已停止，未应答</source>
        <translation>Stopped, no answer yet</translation>
    </message>
    <message>
        <source>无法打开 %1：%2（仍在重试）</source>
        <translation>Cannot open %1: %2 (still trying)</translation>
    </message>
    <message>
        <source>无法打开</source>
        <translation>Cannot open</translation>
    </message>
</context>
<context>
    <name>rovi::CaptureController</name>
    <message>
        <source>会话-%1.jsonl</source>
        <translation>session-%1.jsonl</translation>
    </message>
    <message>
        <source>记录会话（上限 %1 MB）</source>
        <translation>Capture session (up to %1 MB)</translation>
    </message>
    <message>
        <source>会话记录 (*.jsonl)</source>
        <translation>Session captures (*.jsonl)</translation>
    </message>
    <message>
        <source>无法记录会话到 %1</source>
        <translation>Cannot capture the session to %1</translation>
    </message>
    <message>
        <source>回放会话</source>
        <translation>Replay session</translation>
    </message>
    <message>
        <source>会话记录 (*.jsonl);;所有文件 (*)</source>
        <translation>Session captures (*.jsonl);;All files (*)</translation>
    </message>
    <message>
        <source>回放 %1：%2/%3 段</source>
        <translation>Replaying %1: %2 of %3 chunks</translation>
    </message>
    <message>
        <source>回放结束 %1：%2 段</source>
        <translation>Replay of %1 done: %2 chunks</translation>
    </message>
    <message>
        <source>（%1 行无法读取，已跳过）</source>
        <translation> (%1 unreadable lines skipped)</translation>
    </message>
    <message>
        <source>回放结束：%1</source>
        <translation>Replay ended: %1</translation>
    </message>
    <message>
        <source>回放开始：%1</source>
        <translation>Replay started: %1</translation>
    </message>
    <message>
        <source>回放开始：%1（记录于 %2）</source>
        <translation>Replay started: %1 (recorded %2)</translation>
    </message>
    <message>
        <source>回放 %1 从第 %2 行开始（时间从记录开始算）</source>
        <translation>Replay of %1 from row %2 (times from the recording&apos;s start)</translation>
    </message>
    <message>
        <source>回放 %1 从第 %2 行开始（时间从记录开始算，记录于 %3）</source>
        <translation>Replay of %1 from row %2 (times from the recording&apos;s start, recorded %3)</translation>
    </message>
    <message>
        <source>回放停止：%1</source>
        <translation>Replay stopped: %1</translation>
    </message>
    <message>
        <source>回放会让读卡测试按现场的时钟重新开始，清除现在列出的 %1 张卡（可先导出）。开始回放吗？</source>
        <translation>The replay starts the card test afresh on the site&apos;s clock and clears the %1 cards listed now (export them first if you need them). Start the replay?</translation>
    </message>
</context>
<context>
    <name>rovi::CaptureReplay</name>
    <message>
        <source>无法打开 %1：%2</source>
        <translation>Cannot open %1: %2</translation>
    </message>
    <message>
        <source>%1 太大（%2 MB 以上），不是本程序记录的会话</source>
        <translation>%1 is too large (over %2 MB) to be a session this program captured</translation>
    </message>
    <message>
        <source>%1 里没有记录的数据</source>
        <translation>%1 holds no captured data</translation>
    </message>
    <message>
        <source>%1 %2，不是本程序记录的会话</source>
        <translation>%1 %2: not a session this program recorded</translation>
    </message>
</context>
<context>
    <name>rovi::LineChart</name>
    <message>
        <source>另有 %1 条</source>
        <translation>+%1 more</translation>
    </message>
</context>
<context>
    <name>rovi::MainWindow</name>
    <message>
        <source>通讯设置</source>
        <translation>Connection</translation>
    </message>
    <message>
        <source>COM设置</source>
        <translation>Port settings…</translation>
    </message>
    <message>
        <source>打开COM口</source>
        <translation>Open port</translation>
    </message>
    <message>
        <source>关闭COM口</source>
        <translation>Close port</translation>
    </message>
    <message>
        <source>搜索读卡器…</source>
        <translation>Find reader…</translation>
    </message>
    <message>
        <source>断线自动重连</source>
        <translation>Reconnect automatically</translation>
    </message>
    <message>
        <source>记录</source>
        <translation>Log</translation>
    </message>
    <message>
        <source>保存记录…</source>
        <translation>Save log…</translation>
    </message>
    <message>
        <source>记录到文件</source>
        <translation>Record to file</translation>
    </message>
    <message>
        <source>显示时间戳</source>
        <translation>Show timestamps</translation>
    </message>
    <message>
        <source>参数</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>保存参数…</source>
        <translation>Save settings…</translation>
    </message>
    <message>
        <source>载入参数…</source>
        <translation>Load settings…</translation>
    </message>
    <message>
        <source>批量设置…</source>
        <translation>Batch setup…</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>串口状态</source>
        <translation>Port status</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>串口打开失败或者此串口已经被占用</source>
        <translation>The port could not be opened, or it is in use</translation>
    </message>
    <message>
        <source>串口:%1 已断开（反复断开，5 秒后再试）</source>
        <translation>Port %1 disconnected (dropped repeatedly: retrying in 5 s)</translation>
    </message>
    <message>
        <source>串口:%1 已断开</source>
        <translation>Port %1 disconnected</translation>
    </message>
    <message>
        <source>串口:%1 已关闭（%2）</source>
        <translation>Port %1 closed (%2)</translation>
    </message>
    <message>
        <source>正在连接 %1…</source>
        <translation>Connecting to %1…</translation>
    </message>
    <message>
        <source>串口:%1 已断开，%2 秒后再试</source>
        <translation>Port %1 disconnected; trying again in %2 s</translation>
    </message>
    <message>
        <source>串口:%1 已打开，设备服务器不接受串口设置，按它自己的设置</source>
        <translation>Port %1 open; the device server does not take line settings and runs at its own</translation>
    </message>
    <message>
        <source>串口:%1 已关闭</source>
        <translation>Port %1 closed</translation>
    </message>
    <message>
        <source>保存记录</source>
        <translation>Save log</translation>
    </message>
    <message>
        <source>记录.txt</source>
        <translation>log.txt</translation>
    </message>
    <message>
        <source>文本文件 (*.txt);;所有文件 (*)</source>
        <translation>Text files (*.txt);;All files (*)</translation>
    </message>
    <message>
        <source>保存参数</source>
        <translation>Save settings</translation>
    </message>
    <message>
        <source>参数.rovi</source>
        <translation>settings.rovi</translation>
    </message>
    <message>
        <source>载入参数</source>
        <translation>Load settings</translation>
    </message>
    <message>
        <source>参数文件有误，面板未改动：</source>
        <translation>The settings file is not usable; the panel is unchanged:</translation>
    </message>
    <message>
        <source>&#x3000;</source>
        <comment>between the status and a hint</comment>
        <translation>  </translation>
    </message>
    <message>
        <source>读卡测试</source>
        <translation>Card test</translation>
    </message>
    <message>
        <source>功率扫描</source>
        <translation>Power sweep</translation>
    </message>
    <message>
        <source>记录会话…</source>
        <translation>Capture session…</translation>
    </message>
    <message>
        <source>回放会话…</source>
        <translation>Replay session…</translation>
    </message>
    <message>
        <source>协议</source>
        <translation>Protocol</translation>
    </message>
    <message>
        <source>正在把功率恢复为扫描前的级别，完成后关闭窗口…</source>
        <translation>Setting the power back to its level before the sweep; the window closes when that is done…</translation>
    </message>
    <message>
        <source>回放速度</source>
        <translation>Replay speed</translation>
    </message>
    <message>
        <source>原速</source>
        <translation>As recorded</translation>
    </message>
    <message>
        <source>10 倍速</source>
        <translation>10 times as fast</translation>
    </message>
    <message>
        <source>尽快</source>
        <translation>As fast as possible</translation>
    </message>
    <message>
        <source>设备服务器连接的保活设置未全部生效（%1）：连接断开后可能要更久才能发现。</source>
        <translation>The device server connection did not take all of its keepalive settings (%1): a broken connection may take longer to notice.</translation>
    </message>
    <message>
        <source>回放</source>
        <translation>replay</translation>
    </message>
    <message>
        <source>串口:%1 已关闭（借出的串口用完后不再打开）</source>
        <translation>Port %1 closed (it is not opened again when the lender is done)</translation>
    </message>
</context>
<context>
    <name>rovi::ReaderConsole</name>
    <message>
        <source>无法写入记录文件 %1</source>
        <translation>Cannot write the record file %1</translation>
    </message>
    <message>
        <source>参数报告校验失败，未应用：%1</source>
        <translation>The reader&apos;s report failed its check and was not applied: %1</translation>
    </message>
    <message>
        <source>未发送（串口未打开）：%1</source>
        <translation>Not sent (the port is not open): %1</translation>
    </message>
    <message>
        <source>发送失败</source>
        <translation>Sending failed</translation>
    </message>
    <message>
        <source>设置成功</source>
        <translation>Settings saved</translation>
    </message>
    <message>
        <source>设置失败</source>
        <translation>Setting failed</translation>
    </message>
    <message>
        <source>会话记录已达上限 %1 MB，已停止</source>
        <translation>The session capture reached its bound of %1 MB and stopped</translation>
    </message>
    <message>
        <source>会话记录写入失败，已停止：%1</source>
        <translation>The session capture could not be written and stopped: %1</translation>
    </message>
    <message>
        <source>面板上%1的值不是当前串口 %2 上的读卡器报告的，之后也没有修改过。
%3。
仍然全部设置吗？</source>
        <translation>The panel&apos;s values for %1 were not reported by the reader on %2 and have not been edited since.
%3.
Set all anyway?</translation>
    </message>
    <message>
        <source>、</source>
        <comment>between group names</comment>
        <translation>, </translation>
    </message>
</context>
<context>
    <name>rovi::ReaderSearchDialog</name>
    <message>
        <source>  （本程序正在使用：勾选后搜索时借用）</source>
        <translation>  (this program&apos;s port: tick it to lend it to the search)</translation>
    </message>
    <message>
        <source>添加串口</source>
        <translation>Add a port</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>韦根26</source>
        <translation>Wiegand 26</translation>
    </message>
    <message>
        <source>韦根34</source>
        <translation>Wiegand 34</translation>
    </message>
    <message>
        <source>韦根36</source>
        <translation>Wiegand 36</translation>
    </message>
    <message>
        <source>韦根44</source>
        <translation>Wiegand 44</translation>
    </message>
    <message>
        <source>拨码控制</source>
        <translation>DIP switches</translation>
    </message>
    <message>
        <source>标准格式</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>16进制卡号</source>
        <translation>Hex card no.</translation>
    </message>
    <message>
        <source>10进制卡号</source>
        <translation>Decimal card no.</translation>
    </message>
    <message>
        <source>软件控制 %1 级</source>
        <translation>software level %1</translation>
    </message>
    <message>
        <source>外部控制</source>
        <translation>external power control</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
    <message>
        <source>搜索读卡器</source>
        <translation>Find reader</translation>
    </message>
    <message>
        <source>串口</source>
        <translation>Ports</translation>
    </message>
    <message>
        <source>波特率</source>
        <translation>Baud rates</translation>
    </message>
    <message>
        <source>波特率 %1</source>
        <translation>Baud rate %1</translation>
    </message>
    <message>
        <source>开始搜索</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>参数</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>搜索结果</source>
        <translation>Search results</translation>
    </message>
    <message>
        <source>使用此读卡器</source>
        <translation>Use this reader</translation>
    </message>
    <message>
        <source>%1  （%2）</source>
        <translation>%1  (%2)</translation>
    </message>
    <message>
        <source>没有找到读卡器</source>
        <translation>No reader found</translation>
    </message>
    <message>
        <source>找到 %1 台读卡器</source>
        <translation>Readers found: %1</translation>
    </message>
    <message>
        <source>  （被 %1 占用，跳过）</source>
        <translation>  (in use by %1: skipped)</translation>
    </message>
    <message>
        <source>请选择串口和波特率</source>
        <translation>Choose ports and baud rates</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>已停止</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <source>串口</source>
        <comment>column</comment>
        <translation>Port</translation>
    </message>
    <message>
        <source>波特率</source>
        <comment>column</comment>
        <translation>Baud rate</translation>
    </message>
    <message>
        <source>  （串口服务器）</source>
        <translation>  (device server)</translation>
    </message>
</context>
<context>
    <name>rovi::SweepController</name>
    <message>
        <source>软件控制 %1 级</source>
        <translation>software level %1</translation>
    </message>
    <message>
        <source>外部控制</source>
        <translation>external control</translation>
    </message>
    <message>
        <source>发送失败</source>
        <translation>Sending failed</translation>
    </message>
    <message>
        <source>读卡器已断开</source>
        <translation>the reader is gone</translation>
    </message>
    <message>
        <source>设置失败</source>
        <translation>Setting failed</translation>
    </message>
    <message>
        <source>正在设置功率级别 %1…</source>
        <translation>Setting power level %1…</translation>
    </message>
    <message>
        <source>功率级别 %1：计数 %2 秒…</source>
        <translation>Power level %1: counting for %2 s…</translation>
    </message>
    <message>
        <source>串口未打开：先打开读卡器的串口</source>
        <translation>The port is not open: open the reader&apos;s port first</translation>
    </message>
    <message>
        <source>正在读取读卡器参数…</source>
        <translation>Reading the reader&apos;s settings…</translation>
    </message>
    <message>
        <source>正在停止扫描，恢复原来的功率…</source>
        <translation>Stopping the sweep, setting the power back…</translation>
    </message>
    <message>
        <source>扫描完成。</source>
        <translation>Sweep done.</translation>
    </message>
    <message>
        <source>扫描已停止。</source>
        <translation>Sweep stopped.</translation>
    </message>
    <message>
        <source>扫描中止：%1。</source>
        <translation>Sweep ended: %1.</translation>
    </message>
    <message>
        <source>读卡器已断开，扫描中止。</source>
        <translation>The reader is gone; sweep ended.</translation>
    </message>
    <message>
        <source>功率已恢复为原来的 %1。</source>
        <translation>Power set back to %1.</translation>
    </message>
    <message>
        <source>无法恢复功率（%1），原来是 %2。</source>
        <translation>The power could not be set back (%1); it was %2.</translation>
    </message>
    <message>
        <source>功率级别 %1 已发给读卡器。</source>
        <translation>Power level %1 sent to the reader.</translation>
    </message>
    <message>
        <source>新的扫描会清除上次扫描的表格和图表（可先导出）。开始扫描吗？</source>
        <translation>A new sweep clears the last sweep&apos;s table and chart (export them first if you need them). Start the sweep?</translation>
    </message>
    <message>
        <source>扫描未开始：无法记录原来的功率（%1），功率未改变。</source>
        <translation>Sweep not started: the original power could not be recorded (%1); the power is unchanged.</translation>
    </message>
    <message>
        <source>下次打开该串口时会先恢复它。</source>
        <translation>It is set back first the next time this port is opened.</translation>
    </message>
    <message>
        <source>上次扫描中断：正在把 %1 的功率恢复为原来的 %2…</source>
        <translation>A sweep was cut short: setting the power on %1 back to its original %2…</translation>
    </message>
    <message>
        <source>上次扫描中断：%1 的功率已恢复为原来的 %2。</source>
        <translation>A sweep was cut short: the power on %1 is back to its original %2.</translation>
    </message>
    <message>
        <source>上次扫描中断：无法恢复 %1 的功率（%2），原来是 %3。下次打开该串口时再试。</source>
        <translation>A sweep was cut short: could not set the power on %1 back (%2); it was %3. It will be tried again the next time this port is opened.</translation>
    </message>
</context>
<context>
    <name>rovi::panel::CardConverterDialog</name>
    <message>
        <source>换算卡号</source>
        <translation>Convert a card number</translation>
    </message>
    <message>
        <source>卡号：</source>
        <translation>Number:</translation>
    </message>
    <message>
        <source>卡上的号码、十六进制或 设施码,卡号</source>
        <translation>the number on the tag, hex, or facility,card</translation>
    </message>
    <message>
        <source>如 12345678、0x00BC614E、00BC614Eh 或 188,24910</source>
        <translation>e.g. 12345678, 0x00BC614E, 00BC614Eh or 188,24910</translation>
    </message>
    <message>
        <source>不是卡号：十进制、十六进制（带字母、0x 或 h）或 设施码,卡号（0–255,0–65535）</source>
        <translation>Not a card number: decimal, hex (with a letter, 0x or h) or facility,card (0–255,0–65535)</translation>
    </message>
    <message>
        <source>卡上（十进制）：%1</source>
        <translation>On the tag (decimal): %1</translation>
    </message>
    <message>
        <source>十六进制：%1</source>
        <translation>Hex: %1</translation>
    </message>
    <message>
        <source>韦根26（设施码,卡号）：%1,%2%3</source>
        <translation>Wiegand 26 (facility,card): %1,%2%3</translation>
    </message>
    <message>
        <source>（只传低24位）</source>
        <translation> (the low 24 bits only)</translation>
    </message>
    <message>
        <source>韦根26 位：%1</source>
        <translation>Wiegand 26 bits: %1</translation>
    </message>
    <message>
        <source>韦根34：%1</source>
        <translation>Wiegand 34: %1</translation>
    </message>
    <message>
        <source>韦根34 位：%1</source>
        <translation>Wiegand 34 bits: %1</translation>
    </message>
    <message>
        <source>标准格式的记录：%1</source>
        <translation>Standard format record: %1</translation>
    </message>
</context>
<context>
    <name>rovi::panel::CardTableModel</name>
    <message>
        <source>%1 秒</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>收到的记录：%1</source>
        <translation>Record received: %1</translation>
    </message>
    <message>
        <source>收到的记录：%1（%2）</source>
        <translation>Record received: %1 (%2)</translation>
    </message>
    <message>
        <source>读卡器的韦根输出是这种格式：门禁控制器显示的是这一列</source>
        <translation>The reader&apos;s Wiegand output is this format: the access controller shows this column</translation>
    </message>
    <message>
        <source>%1 → 控制器</source>
        <translation>%1 → controller</translation>
    </message>
    <message>
        <source>10进制卡号只发号码的后八位：卡上的号码超过 99999999 时，这些写法不对</source>
        <translation>The decimal format sends a number&apos;s last eight digits only: for a tag numbered above 99999999 these forms are wrong</translation>
    </message>
</context>
<context>
    <name>rovi::panel::CardTestPage</name>
    <message>
        <source>离开时间：</source>
        <translation>Leave after:</translation>
    </message>
    <message>
        <source> 秒</source>
        <translation> s</translation>
    </message>
    <message>
        <source>超过这么久没有读到的卡显示为“离开”</source>
        <translation>A card not read for longer than this is shown as “Left”</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>清空表格，开始新的测试</source>
        <translation>Empty the table and start a new test</translation>
    </message>
    <message>
        <source>导出…</source>
        <translation>Export…</translation>
    </message>
    <message>
        <source>卡片 %1 张&#x3000;读卡 %2 次&#x3000;当前每秒 %3 次</source>
        <translation>Cards: %1    Reads: %2    Now: %3 a second</translation>
    </message>
    <message>
        <source>导出读卡测试</source>
        <translation>Export the card test</translation>
    </message>
    <message>
        <source>读卡测试-%1.csv</source>
        <translation>card-test-%1.csv</translation>
    </message>
    <message>
        <source>CSV 文件 (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <source>秒（过去一分钟）</source>
        <translation>seconds (the last minute)</translation>
    </message>
    <message>
        <source>每秒读卡次数</source>
        <translation>Reads per second</translation>
    </message>
    <message>
        <source>全部卡片</source>
        <translation>All cards</translation>
    </message>
    <message>
        <source>换算卡号…</source>
        <translation>Convert…</translation>
    </message>
    <message>
        <source>卡上的号码、十六进制、韦根26/34 之间换算</source>
        <translation>Convert between the number on the tag, hex and Wiegand 26/34</translation>
    </message>
    <message>
        <source>（串口已关闭，暂停）</source>
        <translation> (port closed: paused)</translation>
    </message>
</context>
<context>
    <name>rovi::panel::LogView</name>
    <message>
        <source>复制(&amp;C)</source>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>全选(&amp;A)</source>
        <translation>Select &amp;All</translation>
    </message>
</context>
<context>
    <name>rovi::panel::ParamPanel</name>
    <message>
        <source>  基础设置  </source>
        <translation>General</translation>
    </message>
    <message>
        <source>   ID地址   </source>
        <translation>ID address</translation>
    </message>
    <message>
        <source>  韦根格式  </source>
        <translation>Wiegand</translation>
    </message>
    <message>
        <source>  串口格式  </source>
        <translation>Serial format</translation>
    </message>
    <message>
        <source>   波特率   </source>
        <translation>Baud rate</translation>
    </message>
    <message>
        <source>读卡距离调节</source>
        <translation>Read range</translation>
    </message>
    <message>
        <source> 防重读时间 </source>
        <translation>Reread guard</translation>
    </message>
    <message>
        <source>  发送时间  </source>
        <translation>Send time</translation>
    </message>
    <message>
        <source>基础设置</source>
        <translation>General</translation>
    </message>
    <message>
        <source>ID地址</source>
        <translation>ID address</translation>
    </message>
    <message>
        <source>韦根格式</source>
        <translation>Wiegand format</translation>
    </message>
    <message>
        <source>串口格式</source>
        <translation>Serial format</translation>
    </message>
    <message>
        <source>波特率</source>
        <translation>Baud rate</translation>
    </message>
    <message>
        <source>防重读时间</source>
        <translation>Reread guard time</translation>
    </message>
    <message>
        <source>发送时间</source>
        <translation>Send time</translation>
    </message>
    <message>
        <source>出厂设置</source>
        <translation>Factory reset</translation>
    </message>
    <message>
        <source>全部设置</source>
        <translation>Set all</translation>
    </message>
    <message>
        <source>查看参数</source>
        <translation>Read settings</translation>
    </message>
    <message>
        <source>%1 数值</source>
        <translation>%1 value</translation>
    </message>
    <message>
        <source>拨码控制</source>
        <translation>DIP switch</translation>
    </message>
    <message>
        <source>韦根输出</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>韦根26</source>
        <translation>26-bit</translation>
    </message>
    <message>
        <source>韦根34</source>
        <translation>34-bit</translation>
    </message>
    <message>
        <source>韦根36</source>
        <translation>36-bit</translation>
    </message>
    <message>
        <source>韦根44</source>
        <translation>44-bit</translation>
    </message>
    <message>
        <source>韦根禁止</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>%1 格式</source>
        <translation>%1 type</translation>
    </message>
    <message>
        <source>标准格式</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>16进制卡号</source>
        <translation>Hex</translation>
    </message>
    <message>
        <source>10进制卡号</source>
        <translation>Decimal</translation>
    </message>
    <message>
        <source>串口禁止</source>
        <translation>Serial off</translation>
    </message>
    <message>
        <source>外部控制</source>
        <translation>External</translation>
    </message>
    <message>
        <source>软件控制</source>
        <translation>Software</translation>
    </message>
    <message>
        <source>%1 级别</source>
        <translation>%1 level</translation>
    </message>
    <message>
        <source>分</source>
        <translation>min</translation>
    </message>
    <message>
        <source>秒</source>
        <translation>s</translation>
    </message>
    <message>
        <source>%1 单位</source>
        <translation>%1 unit</translation>
    </message>
    <message>
        <source>%1 时间</source>
        <translation>%1 time</translation>
    </message>
    <message>
        <source>0.1秒</source>
        <translation>0.1 s</translation>
    </message>
    <message>
        <source>%1 十六进制</source>
        <translation>%1 hex</translation>
    </message>
    <message>
        <source>设 置</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>%1 设置</source>
        <translation>Set %1</translation>
    </message>
    <message>
        <source>面板的值：程序的默认值</source>
        <translation>Panel values: the program&apos;s defaults</translation>
    </message>
    <message>
        <source>面板的值：%1 上的读卡器 %2 报告的</source>
        <translation>Panel values: reported by the reader on %1 at %2</translation>
    </message>
    <message>
        <source>面板的值：回放的会话中 %1 的报告</source>
        <translation>Panel values: a report in a replayed session, at %1</translation>
    </message>
    <message>
        <source>面板的值：参数文件 %1</source>
        <translation>Panel values: profile %1</translation>
    </message>
    <message>
        <source>，之后修改了 %1 项</source>
        <translation>, %1 edited since</translation>
    </message>
    <message>
        <source>默认值</source>
        <translation>Defaults</translation>
    </message>
    <message>
        <source>读卡器报告</source>
        <translation>Reader report</translation>
    </message>
    <message>
        <source>回放的报告</source>
        <translation>Replayed report</translation>
    </message>
    <message>
        <source>参数文件</source>
        <translation>Profile</translation>
    </message>
    <message>
        <source>已改 %1 项</source>
        <translation>%1 edited</translation>
    </message>
    <message>
        <source>（不是串口 %1 这次打开后的读卡器报告的）</source>
        <translation> (not reported since port %1 was opened this time)</translation>
    </message>
    <message>
        <source>非本次连接</source>
        <translation>Not this connection</translation>
    </message>
</context>
<context>
    <name>rovi::panel::PowerSweepPage</name>
    <message>
        <source>从级别</source>
        <translation>From level</translation>
    </message>
    <message>
        <source>到级别</source>
        <translation>To level</translation>
    </message>
    <message>
        <source>步进</source>
        <translation>Step</translation>
    </message>
    <message>
        <source>每级时间</source>
        <translation>Time per level</translation>
    </message>
    <message>
        <source>稳定时间</source>
        <translation>Settle time</translation>
    </message>
    <message>
        <source>最低读卡率</source>
        <translation>Lowest read rate</translation>
    </message>
    <message>
        <source> 秒</source>
        <translation> s</translation>
    </message>
    <message>
        <source> 毫秒</source>
        <translation> ms</translation>
    </message>
    <message>
        <source> 次/秒</source>
        <translation> /s</translation>
    </message>
    <message>
        <source>开始扫描</source>
        <translation>Start sweep</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>设为建议级别</source>
        <translation>Set advised level</translation>
    </message>
    <message>
        <source>导出…</source>
        <translation>Export…</translation>
    </message>
    <message>
        <source>保存图表…</source>
        <translation>Save chart…</translation>
    </message>
    <message>
        <source>卡号</source>
        <translation>Card</translation>
    </message>
    <message>
        <source>必须读到</source>
        <translation>Must read</translation>
    </message>
    <message>
        <source>不能读到</source>
        <translation>Must not read</translation>
    </message>
    <message>
        <source>都不勾选时，扫描中读到的每张卡都必须读到</source>
        <translation>With none ticked, every card the sweep reads must be read</translation>
    </message>
    <message>
        <source>功率级别</source>
        <translation>Power level</translation>
    </message>
    <message>
        <source>每秒读卡次数</source>
        <translation>Reads per second</translation>
    </message>
    <message>
        <source>级别</source>
        <translation>Level</translation>
    </message>
    <message>
        <source>秒数</source>
        <translation>Seconds</translation>
    </message>
    <message>
        <source>读到卡数</source>
        <translation>Cards read</translation>
    </message>
    <message>
        <source>%1 次/秒</source>
        <translation>%1 /s</translation>
    </message>
    <message>
        <source>%1（不能读到）</source>
        <translation>%1 (must not read)</translation>
    </message>
    <message>
        <source>最低 %1 次/秒</source>
        <translation>at least %1 /s</translation>
    </message>
    <message>
        <source>建议 %1</source>
        <translation>advised %1</translation>
    </message>
    <message>
        <source>读到的每张卡</source>
        <translation>every card read</translation>
    </message>
    <message>
        <source>必须读到的每张卡</source>
        <translation>every must-read card</translation>
    </message>
    <message>
        <source>%1每秒至少读到 %2 次的最低级别：%3。</source>
        <translation>Lowest level reading %1 at least %2 times a second: %3.</translation>
    </message>
    <message>
        <source>没有一个级别能使%1每秒至少读到 %2 次。</source>
        <translation>No level reads %1 at least %2 times a second.</translation>
    </message>
    <message>
        <source>不读到任何“不能读到”的卡的最高级别：%1。</source>
        <translation>Highest level reading no must-not-read card: %1.</translation>
    </message>
    <message>
        <source>每个扫描的级别都读到了“不能读到”的卡。</source>
        <translation>Every level swept reads a must-not-read card.</translation>
    </message>
    <message>
        <source>没有同时满足这些要求的级别。</source>
        <translation>No level meets both.</translation>
    </message>
    <message>
        <source>无法生成图片</source>
        <translation>The picture could not be made</translation>
    </message>
    <message>
        <source>功率扫描-%1.%2</source>
        <translation>power-sweep-%1.%2</translation>
    </message>
    <message>
        <source>导出功率扫描</source>
        <translation>Export power sweep</translation>
    </message>
    <message>
        <source>CSV 文件 (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <source>保存图表</source>
        <translation>Save chart</translation>
    </message>
    <message>
        <source>PNG 图片 (*.png)</source>
        <translation>PNG pictures (*.png)</translation>
    </message>
    <message>
        <source>可用 %1–%2</source>
        <translation>Usable %1–%2</translation>
    </message>
    <message>
        <source>可用范围：只有 %1 级。</source>
        <translation>Usable levels: %1 only.</translation>
    </message>
    <message>
        <source>可用范围：%1–%2 级。</source>
        <translation>Usable levels: %1 to %2.</translation>
    </message>
    <message>
        <source>建议级别：%1（低一个扫描级别也能读到%2，留有余量）。</source>
        <translation>Advised level: %1 (the level swept below it also reads %2: a step of margin).</translation>
    </message>
    <message>
        <source>建议级别：%1（没有余量：可用范围内没有哪一级的低一个扫描级别也能读到%2；换个角度或电池变弱时可能读不到）。</source>
        <translation>Advised level: %1 (no margin: no usable level has a level swept below it that also reads %2; a turned tag or a weaker battery may go unread).</translation>
    </message>
    <message>
        <source>、</source>
        <comment>between card numbers</comment>
        <translation>, </translation>
    </message>
    <message>
        <source>功率扫描&#x3000;%1</source>
        <translation>Power sweep %1</translation>
    </message>
    <message>
        <source>串口：%1&#x3000;读卡器 ID：%2</source>
        <translation>Port: %1  Reader ID: %2</translation>
    </message>
    <message>
        <source>未知</source>
        <translation>unknown</translation>
    </message>
    <message>
        <source>每秒至少 %1 次&#x3000;必须读到：%2&#x3000;不能读到：%3</source>
        <translation>At least %1 reads/s  Must read: %2  Must not read: %3</translation>
    </message>
    <message>
        <source>无</source>
        <translation>none</translation>
    </message>
    <message>
        <source>它也是不读到“不能读到”的卡的最高级别：再高一个扫描级别就会读到。</source>
        <translation>It is also the highest level that reads no must-not card: the level swept above it reads one.</translation>
    </message>
    <message>
        <source>勾选的卡至今在任何级别都没有读到：%1。</source>
        <translation>A ticked card has not been read at any level so far: %1. </translation>
    </message>
    <message>
        <source>勾选的卡在任何级别都没有读到：%1。</source>
        <translation>A ticked card was never read at any level: %1. </translation>
    </message>
    <message>
        <source>不给建议：卡号对吗？卡在位置上吗？</source>
        <translation>No advice: is its number right, is it in place?</translation>
    </message>
    <message>
        <source>级别 %1 读到的卡超过 %2 张，没有列出的卡里可能有“不能读到”的卡。</source>
        <translation>Level %1 read more than %2 cards: one not listed may be a must-not-read card.</translation>
    </message>
    <message>
        <source>没有哪个扫描的级别能确定不读到“不能读到”的卡。</source>
        <translation>No level swept is known to read no must-not-read card.</translation>
    </message>
    <message>
        <source>它也是能确定不读到“不能读到”的卡的最高级别：再高一个扫描级别可能会读到。</source>
        <translation>It is also the highest level known to read no must-not card: the level swept above it may read one.</translation>
    </message>
</context>
<context>
    <name>rovi::panel::ProtocolPage</name>
    <message>
        <source>找不到“%1”</source>
        <translation>“%1” not found</translation>
    </message>
    <message>
        <source>全部类型</source>
        <translation>All kinds</translation>
    </message>
    <message>
        <source>有问题的行</source>
        <translation>Rows with a problem</translation>
    </message>
    <message>
        <source>两个方向</source>
        <translation>Both directions</translation>
    </message>
    <message>
        <source>查找字节或文字</source>
        <translation>Find bytes or words</translation>
    </message>
    <message>
        <source>查找下一个</source>
        <translation>Find next</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>把选中的行复制为文字</source>
        <translation>Copy the selected rows as text</translation>
    </message>
    <message>
        <source>导出…</source>
        <translation>Export…</translation>
    </message>
    <message>
        <source>把显示的行导出为 CSV 文件</source>
        <translation>Export the rows shown as a CSV file</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>%1 行，其中 %2 行有问题</source>
        <translation>%1 rows, %2 with a problem</translation>
    </message>
    <message>
        <source>导出协议记录</source>
        <translation>Export the protocol view</translation>
    </message>
    <message>
        <source>CSV 文件 (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <source>协议-%1.csv</source>
        <translation>protocol-%1.csv</translation>
    </message>
    <message>
        <source>按类型筛选</source>
        <translation>Filter by kind</translation>
    </message>
    <message>
        <source>按方向筛选</source>
        <translation>Filter by direction</translation>
    </message>
</context>
<context>
    <name>rovi::panel::TrafficMonitor</name>
    <message>
        <source>发送的十六进制数据</source>
        <translation>Hex data to send</translation>
    </message>
    <message>
        <source>发 送</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>十六进制记录</source>
        <translation>Hex log</translation>
    </message>
    <message>
        <source>文本记录</source>
        <translation>Text log</translation>
    </message>
    <message>
        <source>接收计数</source>
        <translation>Received count</translation>
    </message>
    <message>
        <source>清 零</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>清零</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>发 </source>
        <translation>TX </translation>
    </message>
    <message>
        <source>收 </source>
        <translation>RX </translation>
    </message>
</context>
<context>
    <name>rovi::settings::PortDialog</name>
    <message>
        <source>串口选择</source>
        <translation>Port settings</translation>
    </message>
    <message>
        <source>串口</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>波特率</source>
        <translation>Baud rate</translation>
    </message>
    <message>
        <source>校验位</source>
        <translation>Parity</translation>
    </message>
    <message>
        <source>数据位</source>
        <translation>Data bits</translation>
    </message>
    <message>
        <source>停止位</source>
        <translation>Stop bits</translation>
    </message>
    <message>
        <source>串口自动连接</source>
        <translation>Connect at start</translation>
    </message>
    <message>
        <source>打开串口</source>
        <translation>Open port</translation>
    </message>
</context>
</TS>
