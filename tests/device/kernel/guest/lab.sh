# The guest's helpers for the cases (sourced by init, busybox sh). Each case keeps what the
# host checks in its own folder under $RESULTS: each Quarn's record (NAME.record) and log
# (NAME.gadget), where it was on the bus (NAME.address), each updater's output
# (NAME.out, NAME.err), exit status (NAME.exit) and usbmon's text while it ran
# (NAME.usbmon), usbmon's text of the whole case (usbmon) with the count of events its
# readers lost before and after (usbmon-lost), when things happened (time), and facts the
# case notes (facts).

RESULTS=/tmp/results
GADGETS=/sys/kernel/config/usb_gadget
PACKET=512
mkdir -p $RESULTS

uptime_now() { cut -d' ' -f1 /proc/uptime; }

# Waits until FILE has a line matching PATTERN (grep -E), up to SECONDS (default 30).
wait_for_line() {
    local file=$1 pattern=$2 tenths=$((${3:-30} * 10))
    while [ $tenths -gt 0 ]; do
        grep -qE "$pattern" "$file" 2>/dev/null && return 0
        sleep 0.1
        tenths=$((tenths - 1))
    done
    echo "guest: no line /$pattern/ in $file" | tee -a $CASE_DIR/problems
    return 1
}

# Records a fact of the case for the host: `note KEY VALUE...`.
note() { key=$1; shift; echo "$key $*" >>$CASE_DIR/facts; }

# dummy_hcd (re)loaded: `lab_speed high|full COUNT` gives COUNT host/device pairs.
lab_speed() {
    for udc in $GADGETS/*/UDC; do [ -f "$udc" ] && [ -n "$(cat $udc)" ] && echo "" >$udc; done
    rmmod dummy_hcd 2>/dev/null
    if [ "$1" = full ]; then PACKET=64 high=0; else PACKET=512 high=1; fi
    insmod /lib/modules/dummy_hcd.ko num=$2 is_high_speed=$high
    udevadm settle
}

# How many events usbmon's text readers have lost so far: a reader whose queue fills up
# loses what comes next, and a case that lost any cannot be judged by its transfers.
usbmon_lost() { sed -n 's/.*text_lost \([0-9]*\).*/\1/p' /sys/kernel/debug/usb/usbmon/0s; }

# Reads usbmon's text of every bus into FILE in the background, ahead of the programs it
# watches; its process id is left in $!.
usbmon_read() {
    cat /sys/kernel/debug/usb/usbmon/0u >$1 &
    renice -n -10 -p $! >/dev/null
}

case_begin() {
    CASE=$1
    CASE_DIR=$RESULTS/$CASE
    mkdir -p $CASE_DIR/state
    chmod 0777 $CASE_DIR $CASE_DIR/state
    echo "== case $CASE at $(uptime_now) s"
    echo "begin $(uptime_now)" >$CASE_DIR/time
    echo "lost $(usbmon_lost)" >$CASE_DIR/usbmon-lost
    usbmon_read $CASE_DIR/usbmon
    USBMON_PID=$!
}

case_end() {
    for slot in 0 1; do quarn_unplug $slot; done
    # usbmon's reader has the last completions in hand shortly after they happen.
    sleep 0.2
    kill $USBMON_PID
    wait $USBMON_PID 2>/dev/null
    echo "lost $(usbmon_lost)" >>$CASE_DIR/usbmon-lost
    echo "end $(uptime_now)" >>$CASE_DIR/time
}

# The gadget of SLOT in configfs, its FunctionFS instance mounted at /dev/ffs-qSLOT.
gadget_dir() {
    g=$GADGETS/q$1
    [ -d $g ] && return
    mkdir $g $g/strings/0x409 $g/configs/c.1 $g/configs/c.1/strings/0x409 $g/functions/ffs.q$1
    echo "Quarn Technology" >$g/strings/0x409/manufacturer
    echo "Quarn" >$g/strings/0x409/product
    echo "D/L" >$g/configs/c.1/strings/0x409/configuration
    ln -s $g/functions/ffs.q$1 $g/configs/c.1/
    mkdir -p /dev/ffs-q$1
    mount -t functionfs q$1 /dev/ffs-q$1
}

# The USB device the host side of SLOT's dummy_hcd sees in its one port: its sysfs folder.
host_device() {
    for bus in /sys/devices/platform/dummy_hcd.$1/usb*; do
        echo $bus/$(cat $bus/busnum)-1
        return
    done
}

# Plugs a Quarn into SLOT's port: `quarn_plug SLOT NAME [--serial S] [--ids VVVV:PPPP]
# [quarn-kernel-gadget options...]`. It records into NAME.record.
quarn_plug() {
    slot=$1 name=$2
    shift 2
    serial="" ids=1209:0001
    while :; do
        case $1 in
        --serial) serial=$2 && shift 2 ;;
        --ids) ids=$2 && shift 2 ;;
        *) break ;;
        esac
    done
    gadget_dir $slot
    echo 0x${ids%:*} >$g/idVendor
    echo 0x${ids#*:} >$g/idProduct
    echo "$serial" >$g/strings/0x409/serialnumber
    quarn-kernel-gadget --ffs /dev/ffs-q$slot --record $CASE_DIR/$name.record --packet $PACKET \
        --udc-file $g/UDC "$@" >$CASE_DIR/$name.gadget 2>&1 &
    eval GADGET_$slot=$!
    wait_for_line $CASE_DIR/$name.gadget ' ready$' 10 || return 1
    echo dummy_udc.$slot >$g/UDC
    wait_for_line $CASE_DIR/$name.gadget ' event enable$' 20 || return 1
    udevadm settle
    device=$(host_device $slot)
    echo "$(cat $device/busnum) $(cat $device/devnum)" >$CASE_DIR/$name.address
}

# Pulls the Quarn out of SLOT's port (nothing when the port is empty), and ends its gadget.
quarn_unplug() {
    udc=$GADGETS/q$1/UDC
    [ -f $udc ] && [ -n "$(cat $udc)" ] && echo "" >$udc
    eval pid=\$GADGET_$1
    if [ -n "$pid" ]; then
        kill $pid
        wait $pid 2>/dev/null
        eval GADGET_$1=
    fi
    udevadm settle
}

# The environment every updater of the cases runs in; a case adds to it.
UPDATE_ENV="LANGUAGE=en HOME=/tmp QUARN_WRITE_STALL_SECONDS=15"

# Runs a command as the unprivileged user quarn (uid 1000, in the group quarnseat). su sets
# the user and its groups, then execs, as does the background shell: the command keeps the
# process id the caller sees.
as_user() { exec su -s /bin/sh -c 'exec "$0" "$@"' -- quarn "$@"; }

# Starts quarn-update in the background: `start_update NAME [--user] [VAR=value...] -- ARGS...`.
start_update() {
    name=$1
    shift
    as=""
    [ "$1" = --user ] && as=as_user && shift
    vars=""
    while [ "$1" != -- ]; do vars="$vars $1" && shift; done
    shift
    # usbmon's text of this run alone, beside the whole case's.
    usbmon_read $CASE_DIR/$name.usbmon
    eval USBMON_$name=$!
    if [ -n "$as" ]; then
        as_user env $UPDATE_ENV XDG_STATE_HOME=$CASE_DIR/state $vars quarn-update "$@" \
            >$CASE_DIR/$name.out 2>$CASE_DIR/$name.err </dev/null &
    else
        env $UPDATE_ENV XDG_STATE_HOME=$CASE_DIR/state $vars quarn-update "$@" \
            >$CASE_DIR/$name.out 2>$CASE_DIR/$name.err </dev/null &
    fi
    updater=$!
    eval UPDATE_$name=$updater
    echo "start $name $(uptime_now)" >>$CASE_DIR/time
    # No run outlasts this, so that a hung updater costs its case, not the whole boot.
    (sleep 60 && kill -KILL $updater 2>/dev/null && echo "guest: $name killed after 60 s" >>$CASE_DIR/problems) &
    eval WATCHDOG_$name=$!
}

wait_update() {
    eval pid=\$UPDATE_$1
    wait $pid
    echo $? >$CASE_DIR/$1.exit
    eval kill \$WATCHDOG_$1 2>/dev/null
    echo "exit $1 $(uptime_now)" >>$CASE_DIR/time
    sleep 0.1
    eval kill \$USBMON_$1
}

signal_update() {
    eval pid=\$UPDATE_$1
    kill -$2 $pid
}

# quarn-update in the foreground, as start_update takes it.
run_update() {
    start_update "$@"
    wait_update $1
}

lab_finish() {
    echo "guest: cases done at $(uptime_now) s"
    dmesg >$RESULTS/dmesg
    # udevd would probe the results disk once it is written, racing the power-off.
    udevadm control --exit
    tar -c -f /dev/vda -C $RESULTS .
    sync
}
