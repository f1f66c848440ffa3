#!/usr/bin/python3
"""A Modbus RTU server (server address 1) from the pymodbus library on a
serial device, for checking the suite's master against code it did not write.
Holding register r starts as (r * 7 + 3) mod 65536."""
import logging
import sys

from pymodbus.datastore import ModbusSequentialDataBlock, ModbusServerContext, ModbusSlaveContext
from pymodbus.server import StartSerialServer
from pymodbus.transaction import ModbusRtuFramer


def main():
    port = sys.argv[1]
    logging.basicConfig(level=logging.CRITICAL)
    registers = ModbusSequentialDataBlock(0, [(r * 7 + 3) % 65536 for r in range(65536)])
    unit = ModbusSlaveContext(hr=registers, zero_mode=True)
    context = ModbusServerContext(slaves={1: unit}, single=False)
    print("serving", port, flush=True)
    StartSerialServer(context=context, framer=ModbusRtuFramer, port=port, baudrate=115200,
                      bytesize=8, parity="N", stopbits=1)


if __name__ == "__main__":
    main()
