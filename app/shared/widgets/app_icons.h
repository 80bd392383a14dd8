// Line icons drawn with QPainter on a 24-unit grid, so they stay sharp at any size and take
// any colour (the sidebar tints them with each entry's accent).
#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>

class QPainter;

namespace kesto {

enum class AppIcon {
    House, Document, People, Truck, Cart, Wallet, Bank, Box, AccountTree, Chart, Receipt, Gear,
    Search, Sync, Bell, Logout, Moon, Sun, ChevronsLeft, ChevronsRight, Storefront, Briefcase,
    // Forms and lists
    ArrowBack, Plus, Close, Pencil, Check, Person, Mail, Location, QrScan, Services, HandHeart, Category,
    AddCircle, RemoveCircle, Trash, Calendar, ChevronDown,
    // Settings and accounts
    ChevronRight, Globe, AddPhoto, Palette, Lock, Backup, Shield, Gavel, Warning, OpenInNew, Eye, EyeOff,
    // The till
    PointOfSale,
    // Backup and sync actions
    Upload, Restore, Help, Info, Laptop, CloudDone, CloudUpload, CloudDownload,
    // Kinds of notification
    Celebration, TrendingUp, ErrorOutline, Schedule, QueryStats, Rocket,
    // Selling and banking
    Flash, PersonAdd, Payments, CurrencyExchange, Scanner, CheckCircle,
};

// Draws the icon into `box` (square or not: it is centred at the largest square that fits).
void paintAppIcon(QPainter& painter, AppIcon icon, const QRectF& box, const QColor& color, qreal strokeWidth = 1.8);
QIcon appIcon(AppIcon icon, const QColor& color, int size = 24);
// A checkable button's icon: `off` while unchecked, `on` while checked (white on a filled segment).
QIcon appIcon(AppIcon icon, const QColor& off, const QColor& on, int size);

}  // namespace kesto
